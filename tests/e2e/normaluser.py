"""Running the program as a normal user, also when the tests run as root (as CI does).

As root the program runs as "nobody" with a home and a runtime folder of its own; otherwise
as the user running the tests."""
import os
import pwd
import shutil
import tempfile


class NormalUser:
    def __init__(self):
        self.root = os.geteuid() == 0
        self.uid = pwd.getpwnam("nobody").pw_uid if self.root else os.getuid()
        self.gid = pwd.getpwnam("nobody").pw_gid if self.root else os.getgid()
        # Traversable by that user, unlike the desktop's own private folder.
        self.base = tempfile.mkdtemp(prefix="horavox-user-")
        os.chmod(self.base, 0o755)
        self.home = self.dir("home", 0o755)
        self.config = os.path.join(self.home, ".config")
        self.runtime = self.dir("runtime", 0o700)

    def dir(self, name, mode):
        path = os.path.join(self.base, name)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        os.chown(path, self.uid, self.gid)
        return path

    def env(self, desktop_env):
        e = dict(desktop_env)
        e.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime, USER="nobody"
                 if self.root else e.get("USER", ""))
        return e

    def popen_args(self):
        """Keyword arguments for subprocess that run the child as this user."""
        return dict(user=self.uid, group=self.gid, extra_groups=[]) if self.root else {}

    def cleanup(self):
        for d, _, _ in os.walk(self.base):
            try:
                os.chmod(d, 0o755)
            except OSError:
                pass
        shutil.rmtree(self.base, ignore_errors=True)
