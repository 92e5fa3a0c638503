"""The Debian package: built by CPack, clean for lintian, installed with apt-get, started as a
normal user on a private desktop, removed again.

The package changes the machine, so a watchdog outside this process removes it again if the
test dies before it could (a ctest timeout kills without warning)."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
from desktop import DEFAULT_INI, Desktop, wait_for  # noqa: E402
from normaluser import NormalUser  # noqa: E402

SKIP = 77
BOX = "^信息：$"
CLOCK = "^语音报时$"
APT = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "-y", "--no-install-recommends"]


def installed():
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "horavox"], capture_output=True, text=True)
    return "install ok installed" in r.stdout


class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="horavox-deb-")
        os.chmod(cls.tmp, 0o755)  # apt's sandbox user reads the file from here
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.tmp],
                       check=True, stdout=subprocess.DEVNULL)
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        cls.deb = os.path.join(cls.tmp, f"horavox_{VERSION}_{arch}.deb")
        os.chmod(cls.deb, 0o644)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_1_contents_and_dependencies(self):
        self.assertTrue(os.path.isfile(self.deb), os.listdir(self.tmp))
        files = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True, check=True).stdout
        for f in ("./usr/bin/horavox", f"./usr/share/applications/{APP_ID}.desktop",
                  f"./usr/share/metainfo/{APP_ID}.metainfo.xml", f"./usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                  f"./usr/share/icons/hicolor/256x256/apps/{APP_ID}.png", "./usr/share/doc/horavox/copyright",
                  "./usr/share/doc/horavox/changelog.gz", "./usr/share/man/man1/horavox.1.gz"):
            self.assertIn(f, files)
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        # Linked (from the binary), opened with dlopen, and the faces the clock asks for.
        for p in ("libqt6widgets6", "libqt6dbus6", "libduktape207", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0",
                  "libcurl4", "fonts-wqy-microhei", "fonts-arphic-uming"):
            self.assertIn(p, depends)
        copyright_text = subprocess.run(["sh", "-c", f"dpkg-deb --fsys-tarfile '{self.deb}' | "
                                         "tar -xOf - ./usr/share/doc/horavox/copyright"],
                                        capture_output=True, text=True, check=True).stdout
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                                  "copyright-format/1.0/"))
        self.assertIn("License: GPL-3+", copyright_text)

    def test_2_lintian_finds_no_error(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        out = subprocess.run(["lintian", "--allow-root", self.deb], capture_output=True, text=True)
        errors = [line for line in out.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], out.stdout)

    def test_3_install_start_as_user_remove(self):
        # Outside the package's folder, which tearDownClass removes even after a failed removal.
        fd, marker = tempfile.mkstemp(prefix="horavox-deb-installed-")
        os.close(fd)
        # Outlives this process: removes the package if the test ends before it could.
        subprocess.Popen(["sh", "-c", 'while kill -0 "$0" 2>/dev/null; do sleep 1; done; '
                          'if [ -e "$1" ]; then apt-get -o DPkg::Lock::Timeout=600 -y remove horavox >/dev/null 2>&1; '
                          'rm -f "$1"; fi; rm -rf "$2"', str(os.getpid()), marker, self.tmp],
                         start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
            r = subprocess.run(APT + ["install", self.deb], env=env, capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertTrue(installed())
            for check in (["desktop-file-validate", f"/usr/share/applications/{APP_ID}.desktop"],
                          ["appstreamcli", "validate", "--no-net", f"/usr/share/metainfo/{APP_ID}.metainfo.xml"]):
                r = subprocess.run(check, capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.run_as_user()
        finally:
            r = subprocess.run(APT + ["remove", "horavox"], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                               capture_output=True, text=True)
            if not installed():
                os.remove(marker)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertFalse(os.path.exists("/usr/bin/horavox"))

    def run_as_user(self):
        user = NormalUser()
        try:
            with Desktop("/usr/bin/horavox") as d:
                env = user.env(d.env)
                ini = os.path.join(user.config, "horavox", "install.ini")
                first = d.spawn(["/usr/bin/horavox"], env=env, **user.popen_args())
                d.key(d.wait_window(BOX), "y")  # "是": create the file
                time.sleep(0.5)
                d.key(d.wait_window(BOX), "Return")
                wait_for(lambda: first.poll() is not None, 15, what="first start to end")
                self.assertEqual(first.returncode, 0)
                with open(ini, "rb") as a, open(DEFAULT_INI, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                clock = d.spawn(["/usr/bin/horavox"], env=env, **user.popen_args())
                win = d.wait_window(CLOCK)
                # The icon follows the window's map.
                wait_for(lambda: "_NET_WM_ICON(CARDINAL)" in d.run(["xprop", "-id", win, "_NET_WM_ICON"],
                                                                   check=False)[:200], what="the clock window's icon")
                time.sleep(1.0)
                self.assertIsNone(clock.poll())
        finally:
            user.cleanup()


if __name__ == "__main__":
    BUILD, VERSION, APP_ID = sys.argv[1:4]
    del sys.argv[1:4]
    if os.geteuid() != 0:
        print("skipped: installing a package needs root")
        sys.exit(SKIP)
    if installed():
        print("skipped: horavox is installed on this machine; the test would remove it")
        sys.exit(SKIP)
    unittest.main(verbosity=2)
