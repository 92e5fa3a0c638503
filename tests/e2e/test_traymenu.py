"""The tray icon as a StatusNotifierItem: a stand-in watcher and host on a private session bus read
the item's title, icon and exported menu (com.canonical.dbusmenu) and act on it like a panel."""
import os
import select
import subprocess
import time
import unittest

from gi.repository import Gio, GLib

from desktop import Desktop, HERE, binary_from_argv, ini_keys, set_keys, wait_for

BINARY = None
CLOCK = "^语音报时$"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
CAPTIONS = ["设置", None, "隐藏", "置顶显示", "穿透鼠标", "背景透明", None, "点击时间报时", "整点报时(默认)", "半点报时",
            "关闭闹钟", "闹钟列表...", None, "显示天气", "刷新天气", None, "退出"]
CHECKS = {"置顶显示", "穿透鼠标", "背景透明", "点击时间报时", "半点报时", "显示天气"}


def read_line(proc, timeout):
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    return proc.stdout.readline().strip() if ready else None


class Host:
    """What a panel does with a registered item, over the test's own connection to the bus."""

    def __init__(self, address, service):
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.service = service

    def call(self, path, iface, method, args, reply):
        return self.bus.call_sync(self.service, path, iface, method, args, GLib.VariantType(reply),
                                  Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def item(self, prop):
        return self.call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (ITEM, prop)), "(v)")[0]

    def activate(self):
        self.call("/StatusNotifierItem", ITEM, "Activate", GLib.Variant("(ii)", (1270, 10)), "()")

    def layout(self):
        """[(id, label or None for a separator, toggle state or None)] of the top level."""
        _, (_, _, children) = self.call(self.item("Menu"), MENU, "GetLayout",
                                        GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        rows = []
        for cid, props, _ in children:
            if props.get("visible", True) is False:
                continue
            if props.get("type") == "separator":
                rows.append((cid, None, None))
            else:
                toggle = props.get("toggle-state") if props.get("toggle-type") == "checkmark" else None
                rows.append((cid, props.get("label"), toggle))
        return rows

    def click(self, label):
        cid = next(i for i, text, _ in self.layout() if text == label)
        self.call(self.item("Menu"), MENU, "Event",
                  GLib.Variant("(isvu)", (cid, "clicked", GLib.Variant("i", 0), int(time.time()))), "()")

    def marks(self):
        return {text: state for _, text, state in self.layout() if state is not None}


class TrayMenuTest(unittest.TestCase):
    def test_status_notifier_item_exports_a_working_menu(self):
        with Desktop(BINARY, tray=False, session_bus=True) as d:
            watcher = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "sni_host.py")], env=d.env,
                                       stdout=subprocess.PIPE, text=True)
            d.procs.append(watcher)
            self.assertEqual(read_line(watcher, 20), "ready")
            prog = d.program_dir()
            set_keys(prog, 开启置顶="开", 半点报时="关")
            d.start_clock(prog)
            d.wait_window(CLOCK)
            service = read_line(watcher, 20)
            self.assertTrue(service, "the clock registered no item with the watcher")
            host = Host(d.env["DBUS_SESSION_BUS_ADDRESS"], service)

            self.assertEqual(host.item("ToolTip")[2], "语音报时")
            icons = host.item("IconPixmap")
            self.assertTrue(icons, "no icon pixmap")
            for w, h, argb in icons:
                self.assertEqual(len(argb), w * h * 4)
            w, h, argb = max(icons)
            self.assertGreaterEqual(w, 16)
            opaque = sum(1 for i in range(0, len(argb), 4) if argb[i] > 200)  # alpha comes first
            self.assertGreater(opaque, w * h // 4, "the icon is (nearly) empty")
            self.assertNotEqual(host.item("Menu"), "/NO_DBUSMENU")

            # The same sixteen items as the clock's pop-up menu, marks as the file has them.
            rows = host.layout()
            self.assertEqual([text for _, text, _ in rows], CAPTIONS)
            self.assertEqual({text for _, text, state in rows if state is not None}, CHECKS)
            marks = host.marks()
            self.assertEqual(marks["置顶显示"], 1)
            self.assertEqual(marks["半点报时"], 0)

            # Chosen in the host's menu, an item acts, and the exported mark follows.
            host.click("置顶显示")
            wait_for(lambda: ini_keys(prog)["开启置顶"] == "关", what="always on top stored off")
            wait_for(lambda: host.marks()["置顶显示"] == 0, what="the exported mark cleared")
            host.click("半点报时")
            wait_for(lambda: ini_keys(prog)["半点报时"] == "开", what="half-hour chime stored on")
            wait_for(lambda: host.marks()["半点报时"] == 1, what="the exported mark set")

            host.click("隐藏")
            wait_for(lambda: d.windows(CLOCK) == [], what="window hidden from the menu")
            # Activating the item (a left click in the panel) brings the window back in place.
            host.activate()
            win = d.wait_window(CLOCK)
            self.assertEqual(d.geometry(win), (510, 10, 400, 110))

            # A double click (two activations in quick succession) leaves the window as it was,
            # without hiding it in between.
            unmaps = d.watch_unmaps(win)
            host.activate()
            host.activate()
            time.sleep(2.0)
            self.assertEqual(d.windows(CLOCK), [win])
            self.assertEqual(unmaps(), 0, "a double click hid the window")

if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
