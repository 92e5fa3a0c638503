"""The alarm and the timed shutdown on the real binary, armed from the settings window's 定时 page,
and the numbered alarms 2-9 set in install.ini, with their notifications.

The clock runs under faketime at normal speed. logind is python3-dbusmock's template on a bus of
the test's own; the clock is started only when its system bus address is that bus, so no request
can reach the machine's real logind. The alarm's sound is recorded from a private PulseAudio null
sink and searched for the cuckoo clip, the spoken time and the ring tone. The MP3 ring tone is
encoded here through the LAME library, as no encoder program is installed.
"""
import array
import calendar
import ctypes
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from datetime import datetime, timedelta

from desktop import ROOT, Desktop, binary_from_argv, faked_time, open_settings, set_keys, wait_for

sys.path.insert(0, os.path.join(ROOT, "tests", "voice"))
import soundcapture as sc  # noqa: E402

BINARY = None
START = datetime(2024, 5, 1, 12, 30, 0)  # away from the full-hour clip; no half-hour chime is on
LOGIN1 = "org.freedesktop.login1"
NOTIFICATIONS = "org.freedesktop.Notifications"
REAL_SYSTEM_BUS = "/run/dbus/system_bus_socket"


def clip(n):
    return os.path.join(ROOT, "resources", "clips", f"{n:02d}.wav")


def date_time_text(t):
    """The program's text form of a moment, always with the seconds (the tests never use :00)."""
    return f"{t.year}年{t.month}月{t.day}日{t.hour}时{t.minute}分{t.second}秒"


def stored(prog):
    with open(os.path.join(prog, "install.ini"), encoding="gb18030", newline="") as f:
        return f.read()


def lame():
    try:
        return ctypes.CDLL("libmp3lame.so.0")
    except OSError:
        return None


def write_mp3(path, samples, rate):
    """Mono 16-bit samples as an MP3 file, through the LAME library (no encoder program here)."""
    lib = lame()
    lib.lame_init.restype = ctypes.c_void_p
    for name in ("lame_set_in_samplerate", "lame_set_num_channels", "lame_set_mode", "lame_set_brate",
                 "lame_init_params", "lame_close"):
        getattr(lib, name).argtypes = [ctypes.c_void_p] + [ctypes.c_int] * (name.startswith("lame_set"))
    lib.lame_encode_buffer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                                       ctypes.c_void_p, ctypes.c_int]
    lib.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    gf = lib.lame_init()
    lib.lame_set_in_samplerate(gf, rate)
    lib.lame_set_num_channels(gf, 1)
    lib.lame_set_mode(gf, 3)  # mono
    lib.lame_set_brate(gf, 64)
    if lib.lame_init_params(gf) < 0:
        raise RuntimeError("LAME refused the parameters")
    pcm = (ctypes.c_short * len(samples))(*samples)
    out = ctypes.create_string_buffer(len(samples) * 5 // 4 + 7200)
    n = lib.lame_encode_buffer(gf, pcm, pcm, len(samples), out, len(out))
    n += lib.lame_encode_flush(gf, ctypes.addressof(out) + n, len(out) - n)
    lib.lame_close(gf)
    with open(path, "wb") as f:
        f.write(out.raw[:n])


def ring_tone_samples(rate):
    """Two tones and two pauses of different lengths: a loudness pattern that is easy to find."""
    out = array.array("h")
    for freq, seconds in ((660, 0.4), (0, 0.3), (440, 0.8), (0, 0.5)):
        out.extend(int(12000 * math.sin(2 * math.pi * freq * i / rate)) for i in range(int(rate * seconds)))
    return out


class PrivateSystemBus:
    """A bus daemon of the test's own with the logind stand-in on it."""

    def __init__(self, workdir):
        self.socket = os.path.join(workdir, "system_bus")
        self.procs = []
        self.address = None

    def __enter__(self):
        import dbus
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                "--address=unix:path=" + self.socket], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        self.procs.append(bus)
        self.address = bus.stdout.readline().strip()
        bus.stdout.close()
        if not self.address.startswith("unix:path=" + self.socket):
            self.__exit__()
            raise RuntimeError(f"private bus at an unexpected address {self.address!r}")
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.procs.append(subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--system", "-t", "logind"],
                                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.conn = dbus.bus.BusConnection(self.address)
        wait_for(lambda: self.conn.name_has_owner(LOGIN1), 15, what="logind stand-in")
        return self

    def __exit__(self, *exc):
        if getattr(self, "conn", None):
            self.conn.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def power_off_calls(self):
        mock = self.conn.get_object(LOGIN1, "/org/freedesktop/login1")
        calls = mock.GetMethodCalls("PowerOff", dbus_interface="org.freedesktop.DBus.Mock")
        return [[bool(a) if isinstance(a, int) else a for a in args] for _, args in calls]


# Reads and drives the program the way a screen reader does, on the desktop's session bus.
ATSPI = r"""
import gi, json, sys
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
ops = json.loads(sys.argv[1])
by_desc, windows = {}, {}
def walk(o, top, depth=0):
    if o is None or depth > 14: return
    try:
        d = o.get_description() or ''
        if d and d not in by_desc: by_desc[d] = o
        windows.setdefault(top, []).append(o.get_name() or '')
        for i in range(o.get_child_count()): walk(o.get_child_at_index(i), top, depth + 1)
    except Exception: pass
desk = Atspi.get_desktop(0)
for i in range(desk.get_child_count()):
    app = desk.get_child_at_index(i)
    if app and app.get_name() == 'horavox':
        for j in range(app.get_child_count()):
            w = app.get_child_at_index(j)
            walk(w, w.get_name() or '')
out = []
for op in ops:
    if op[0] == 'set':
        out.append(bool(Atspi.EditableText.set_text_contents(by_desc[op[1]], op[2])))
    elif op[0] == 'text':
        o = by_desc[op[1]]
        out.append(Atspi.Text.get_text(o, 0, Atspi.Text.get_character_count(o)))
    elif op[0] == 'press':
        out.append(bool(Atspi.Action.do_action(by_desc[op[1]], 0)))
    elif op[0] == 'names':
        out.append(windows.get(op[1], []))
print(json.dumps(out))
"""


class AlarmTest(unittest.TestCase):
    def atspi(self, d, *ops):
        r = subprocess.run(["/usr/bin/python3", "-c", ATSPI, json.dumps(ops)], env=d.env, capture_output=True,
                           text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)

    def start(self, d, bus, ini, extra_env=None):
        """The clock under faketime from START, its system bus the private one; returns the
        program's clock at a moment given by time.monotonic()."""
        prog = d.program_dir()
        set_keys(prog, **ini)
        env = dict(extra_env or {}, TZ="Asia/Shanghai", DBUS_SYSTEM_BUS_ADDRESS=bus.address)
        # The one safeguard that matters: the clock may only ever see the test's own bus.
        address = env["DBUS_SYSTEM_BUS_ADDRESS"]
        if (address != bus.address or not address.startswith("unix:path=" + d.tmp)
                or REAL_SYSTEM_BUS in address or not bus.conn.name_has_owner(LOGIN1)):
            raise RuntimeError(f"refusing to run the clock with system bus {address!r}")
        # The program's clock runs at an offset from the real one: it reads START at the moment
        # measured here, however long a busy machine then takes to load it.
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        started = time.monotonic()
        offset = calendar.timegm(START.timetuple()) - 8 * 3600 - time.time()
        d.start_clock(prog, env=faked_time(f"{offset:+.3f}", env))
        d.wait_window("^语音报时$")
        time.sleep(1.0)
        win = open_settings(d)
        time.sleep(0.5)
        d.run(["xdotool", "mousemove", "--window", win, str(32 + 55 * 3), "12", "click", "1"])  # 定时
        time.sleep(0.5)
        return prog, lambda at: START + timedelta(seconds=at - started)

    def arm(self, d, now_at, box, button, lead_s):
        """Types a moment lead_s seconds ahead into box and presses button; returns the moment."""
        moment = (now_at(time.monotonic()) + timedelta(seconds=lead_s)).replace(microsecond=0)
        self.assertEqual(self.atspi(d, ["set", box, date_time_text(moment)], ["text", box]),
                         [True, date_time_text(moment)])
        self.assertEqual(self.atspi(d, ["press", button]), [True])
        return moment

    def test_shutdown_moment_powers_off_once(self):
        with Desktop(BINARY, accessibility=True) as d, PrivateSystemBus(d.tmp) as bus:
            self.assertEqual(bus.power_off_calls(), [])
            prog, now_at = self.start(d, bus, {})
            moment = self.arm(d, now_at, "定时关机时间编辑框", "保存定时关机", 6)
            wait_for(lambda: f"定时关机时间={date_time_text(moment)}\r\n" in stored(prog), 30,
                     what="the shutdown moment stored")
            wait_for(lambda: now_at(time.monotonic()) > moment - timedelta(seconds=1.5), 10, 0.05)
            self.assertEqual(bus.power_off_calls(), [], "powered off before its moment")
            wait_for(lambda: bus.power_off_calls(), 30, what="PowerOff call")
            late = now_at(time.monotonic()) - moment
            print(f"PowerOff {late.total_seconds():.1f} s after {date_time_text(moment)}", file=sys.stderr)
            time.sleep(3)  # a second tick on or after the moment must not ask again
            self.assertEqual(bus.power_off_calls(), [[False]])
            self.assertLess(late, timedelta(seconds=2.5))

    @unittest.skipUnless(sc.available(), "PulseAudio or sox missing")
    def test_alarm_without_ring_tone_file_cuckoos_speaks_and_shows_message(self):
        message = "该出门了：带伞"
        with Desktop(BINARY, accessibility=True) as d, PrivateSystemBus(d.tmp) as bus, \
                sc.PrivatePulse(d.env["HOME"]) as pulse:
            rec_started = time.monotonic() - os.path.getsize(pulse.recording) / (2 * sc.RATE)
            missing = os.path.join(d.tmp, "没有这个.mp3")
            prog, now_at = self.start(d, bus, {"铃声路径": missing, "闹钟提示信息": message},
                                      {"PULSE_SERVER": pulse.env["PULSE_SERVER"]})
            moment = self.arm(d, now_at, "闹钟时间编辑框", "开启闹钟", 6)
            self.assertLess(moment + timedelta(seconds=3), START + timedelta(minutes=1), "set-up too slow: the spoken minute changes")
            box = d.wait_window("^信息：$", 60)
            self.assertIn(message, self.atspi(d, ["names", "信息："])[0])
            time.sleep(6.0)  # the whole sentence into the recording
            d.key(box, "Return")
            wait_for(lambda: not d.windows("^信息：$"), 30, what="message box closed")
            self.assertEqual(bus.power_off_calls(), [])
            rec = sc.recording_envelope(pulse.recording)
            if os.environ.get("HV_E2E_KEEP"):
                shutil.copy(pulse.recording, os.environ["HV_E2E_KEEP"])

        moment_ms = (moment - now_at(rec_started)).total_seconds() * 1000
        cuckoo, score = sc.find(rec, sc.clip_envelope(clip(1), self.tmpdir))
        print(f"cuckoo {cuckoo - moment_ms:+.0f} ms from {date_time_text(moment)} (score {score:.3f})",
              file=sys.stderr)
        self.assertGreater(score, 0.9)
        self.assertGreater(cuckoo - moment_ms, -400)
        self.assertLess(cuckoo - moment_ms, 1600)
        # 12:30 is heard as the half-hour chime's sentence. Its first 0.56 s sound over the end of
        # the cuckoo, so the search uses the rest of it.
        sentence = [x for n in (2, 3, 5, 4, 7, 3, 6) for x in sc.clip_envelope(clip(n), self.tmpdir)]
        skip_ms = 700
        tail, score = sc.find(rec, sentence[skip_ms // 10:], lo_ms=cuckoo + 500)
        spoken = tail - skip_ms
        print(f"spoken time {spoken - cuckoo} ms after the cuckoo (score {score:.3f})", file=sys.stderr)
        self.assertGreater(score, 0.9)
        self.assertLess(abs(spoken - cuckoo - 1500), 250)

    @unittest.skipUnless(sc.available() and lame(), "PulseAudio, sox or the LAME library missing")
    def test_alarm_mp3_loops_until_the_box_is_closed(self):
        with Desktop(BINARY, accessibility=True) as d, PrivateSystemBus(d.tmp) as bus, \
                sc.PrivatePulse(d.env["HOME"]) as pulse:
            rec_started = time.monotonic() - os.path.getsize(pulse.recording) / (2 * sc.RATE)
            tone = os.path.join(d.tmp, "铃声 一.mp3")
            write_mp3(tone, ring_tone_samples(sc.RATE), sc.RATE)
            prog, now_at = self.start(d, bus, {"铃声路径": tone, "闹钟提示信息": "起床"},
                                      {"PULSE_SERVER": pulse.env["PULSE_SERVER"]})
            moment = self.arm(d, now_at, "闹钟时间编辑框", "开启闹钟", 6)
            box = d.wait_window("^信息：$", 60)
            time.sleep(8.0)  # four rounds of the tone
            closing = time.monotonic()
            d.key(box, "Return")
            wait_for(lambda: not d.windows("^信息：$"), 30, what="message box closed")
            closed = time.monotonic()
            time.sleep(2.5)
            rec = sc.recording_envelope(pulse.recording)
            if os.environ.get("HV_E2E_KEEP"):
                shutil.copy(pulse.recording, os.environ["HV_E2E_KEEP"])

        def ms(t):
            return int((t - rec_started) * 1000)

        moment_ms = (moment - now_at(rec_started)).total_seconds() * 1000
        # MP3 framing adds a few tens of ms of silence to each round; the searches allow for it.
        round_env = sc._envelope(ring_tone_samples(sc.RATE))
        round_ms = len(round_env) * 10
        first, score = sc.find(rec, round_env, lo_ms=int(moment_ms) - 400, hi_ms=int(moment_ms) + 1600)
        print(f"ring tone {first - moment_ms:+.0f} ms from {date_time_text(moment)} (score {score:.3f}), "
              f"one round {round_ms} ms", file=sys.stderr)
        self.assertGreater(score, 0.9)
        onsets = [first]
        while True:
            nxt, score = sc.find(rec, round_env, lo_ms=onsets[-1] + round_ms - 300, hi_ms=onsets[-1] + round_ms + 300)
            if score < 0.9 or nxt + round_ms > ms(closing):
                break
            onsets.append(nxt)
        print(f"rounds heard before the box closed: {len(onsets)} at {[o - first for o in onsets]}", file=sys.stderr)
        self.assertGreaterEqual(len(onsets), 3)
        # The round after the last one counted did not end before the box closed, so closing came
        # within two rounds of the last onset; a round here lasts as long as the loop takes to
        # come round again, which framing and a busy machine make longer than the tone itself.
        period = (onsets[-1] - onsets[0]) / (len(onsets) - 1)
        self.assertLess(ms(closing) - onsets[-1], 2 * period, "the tone stopped before the box was closed")
        # Silence from shortly after the box went away to the end of the recording.
        after = rec[(ms(closed) + 300) // 10:]
        self.assertGreater(len(after), 150)
        self.assertLess(max(after), 50, "the ring tone went on after the box was closed")
        # The cuckoo belongs to alarms without a tone file.
        _, cuckoo_score = sc.find(rec, sc.clip_envelope(clip(1), self.tmpdir), lo_ms=int(moment_ms) - 400)
        self.assertLess(cuckoo_score, 0.8)

    def test_numbered_alarms_ring_in_turn_notify_and_survive_a_stall(self):
        """2024-02-04 is a Sunday worked for the Spring Festival (班): the 工作日 alarm rings, the
        休息日 one does not, quiet hours do not matter. Two alarms of one second ring one after
        the other; one whose second passes while the program is stopped rings when it resumes."""
        import dbus
        with Desktop(BINARY, accessibility=True) as d:
            mock = d.spawn(["/usr/bin/python3", "-m", "dbusmock", "-t", "notification_daemon"])
            conn = dbus.bus.BusConnection(d.env["DBUS_SESSION_BUS_ADDRESS"])
            try:
                wait_for(lambda: conn.name_has_owner(NOTIFICATIONS), 15, what="notification daemon")

                def bodies():
                    obj = conn.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications")
                    calls = obj.GetMethodCalls("Notify", dbus_interface="org.freedesktop.DBus.Mock")
                    return [(str(args[3]), str(args[4])) for _, args in calls]

                prog = d.program_dir()
                with open(os.path.join(prog, "install.ini"), "ab") as f:
                    f.write("免打扰开始=22:00\r\n免打扰结束=08:00\r\n"
                            "闹钟2时间=07:30\r\n闹钟2重复=工作日\r\n闹钟2提示=起床\r\n闹钟2开启=开\r\n"
                            "闹钟3时间=07:30\r\n闹钟3重复=每天\r\n闹钟3提示=喝水\r\n"
                            "闹钟4时间=07:30\r\n闹钟4重复=休息日\r\n闹钟4提示=不该响\r\n"
                            "闹钟5时间=07:31\r\n闹钟5重复=周7\r\n闹钟5提示=停过\r\n".encode("gbk"))
                start = datetime(2024, 2, 4, 7, 29, 30)
                env = {"TZ": "Asia/Shanghai", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
                started = time.monotonic()
                offset = calendar.timegm(start.timetuple()) - 8 * 3600 - time.time()
                clock = d.start_clock(prog, env=faked_time(f"{offset:+.3f}", env))

                def now():
                    return start + timedelta(seconds=time.monotonic() - started)

                d.wait_window("^语音报时$")
                self.assertLess(now(), datetime(2024, 2, 4, 7, 29, 55), "set-up too slow")
                self.assertEqual(bodies(), [])

                def box_with(text):
                    def shown():
                        for w in d.windows("^信息：$"):
                            if text in self.atspi(d, ["names", "信息："])[0]:
                                return w
                        return None
                    return wait_for(shown, 60, 0.3, what=f"box with {text}")

                box = box_with("起床")
                rang = now()
                print(f"first box {(rang - datetime(2024, 2, 4, 7, 30)).total_seconds():.1f} s after 07:30",
                      file=sys.stderr)
                self.assertLess(rang, datetime(2024, 2, 4, 7, 30, 5))
                # The clock keeps ticking under the box, and the second alarm waits its turn.
                wait_for(lambda: bodies() == [("闹钟 07:30", "起床")], 15, what="notification")
                time.sleep(2)
                self.assertEqual(len(d.windows("^信息：$")), 1)
                d.key(box, "Return")
                box = box_with("喝水")
                d.key(box, "Return")
                wait_for(lambda: not d.windows("^信息：$"), 30, what="boxes closed")
                self.assertEqual(bodies(), [("闹钟 07:30", "起床"), ("闹钟 07:30", "喝水")])

                # Stopped across 07:31:00: the moment is caught up when the program resumes.
                wait_for(lambda: now() > datetime(2024, 2, 4, 7, 30, 50), 60, 0.1)
                os.kill(clock.pid, signal.SIGSTOP)
                try:
                    wait_for(lambda: now() > datetime(2024, 2, 4, 7, 31, 10), 60, 0.1)
                finally:
                    os.kill(clock.pid, signal.SIGCONT)
                box = box_with("停过")
                d.key(box, "Return")
                wait_for(lambda: not d.windows("^信息：$"), 30, what="box closed")
                time.sleep(2)
                texts = [b for _, b in bodies()]
                self.assertEqual(texts, ["起床", "喝水", "停过"])
            finally:
                conn.close()
                mock.terminate()

    def test_alarm_window_from_the_menu_by_keyboard(self):
        """The menu item opens the window; the keyboard alone switches an alarm off and deletes
        another, and install.ini and the next-alarm line follow at once."""
        with Desktop(BINARY, accessibility=True) as d:
            prog = d.program_dir()
            with open(os.path.join(prog, "install.ini"), "ab") as f:
                f.write("闹钟2时间=07:30\r\n闹钟2重复=工作日\r\n闹钟2提示=起床\r\n"
                        "闹钟3时间=20:00\r\n闹钟3重复=农历12-8\r\n闹钟3提示=腊八粥\r\n".encode("gbk"))
            # Saturday 2024-02-03, noon: next are the 班 Sunday's 07:30, then 腊八 2025.
            d.start_clock(prog, env=faked_time("@2024-02-03 12:00:00", {"TZ": "Asia/Shanghai"}))
            d.wait_window("^语音报时$")
            time.sleep(1.0)
            win = None
            for _ in range(3):
                d.run(["xdotool", "mousemove", "700", "60", "click", "3"])
                time.sleep(0.8)
                # 闹钟列表... is the tenth item of the menu.
                d.run(["xdotool", "key"] + ["Down"] * 10 + ["Return"])
                try:
                    win = wait_for(lambda: (d.windows("^闹钟$") or [None])[0], 15, what="alarm window")
                    break
                except AssertionError:
                    d.run(["xdotool", "key", "Escape"], check=False)
            self.assertIsNotNone(win, "the menu item did not open the alarm window")
            time.sleep(1.0)
            def names():
                return self.atspi(d, ["names", "闹钟"])[0]

            wait_for(lambda: "下次闹钟：2月4日(周日) 07:30" in names(), 15, what="the next alarm shown")
            names = names()
            for text in ("闹钟2", "07:30", "工作日", "起床", "闹钟3", "农历12月8日", "腊八粥"):
                self.assertIn(text, names)
            # The list has the focus with alarm 2 selected: Space switches it off.
            d.run(["xdotool", "windowactivate", "--sync", win], check=False)
            d.key(win, "space")
            wait_for(lambda: "闹钟2开启=关\r\n" in stored(prog), 15, what="alarm 2 switched off")
            wait_for(lambda: "下次闹钟：1月7日(周二) 20:00" in self.atspi(d, ["names", "闹钟"])[0], 15,
                     what="the next alarm after switching off")
            # Down to alarm 3 and Delete.
            d.key(win, "Down", "Delete")
            wait_for(lambda: "闹钟3时间=\r\n" in stored(prog), 15, what="alarm 3 deleted")
            wait_for(lambda: "下次闹钟：无" in self.atspi(d, ["names", "闹钟"])[0], 15, what="no alarm left on")
            self.assertIn("闹钟2时间=07:30\r\n", stored(prog))
            if os.environ.get("HV_E2E_SHOT"):
                d.screenshot(os.environ["HV_E2E_SHOT"])

    def setUp(self):
        self.tmpdir = tempfile.mkdtemp(prefix="horavox-alarm-")
        self.addCleanup(shutil.rmtree, self.tmpdir, True)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
