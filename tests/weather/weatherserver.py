#!/usr/bin/python3
"""A stand-in for the weather service on 127.0.0.1, for tests of the real program.

Prints the port it listens on as the first line of stdout. Each request is appended to the
--log file as one JSON line: {"path": ..., "headers": [[name, value], ...]}.
Modes: answer (the page), silent (read the request, never answer), halfbody (promise more
than is sent, then close). With --other-delay, a station other than 101280101 is answered after
that many seconds with values of its own (晴, 31, 1级 now).
"""
import argparse
import http.server
import json
import sys
import threading
import time

PAGE = (
    'var cityDZ101280101 ={"weatherinfo":{"city":"101280101","cityname":"广州"}};'
    'var alarmDZ101280101 ={"w":[]};'
    'var dataSK ={"nameen":"guangzhou","cityname":"广州","city":"101280101","temp":"25","tempf":"77",'
    '"WD":"东北风","wde":"NE","WS":"3级","wse":"12km\\/h","SD":"80%","time":"10:00","weather":"多云",'
    '"weathere":"Cloudy","weathercode":"d01"};'
    'var dataZS ={"zs":{"date":"2020040608"}};'
    'var fc={"f":[{"fa":"01","fb":"03","fc":"28","fd":"20","fe":"东北风","ff":"东北风","fg":"3级","fh":"3级",'
    '"fi":"4/6","fj":"星期一"},{"fa":"03","fb":"03","fc":"27","fd":"21","fe":"东风","ff":"东风","fg":"3级",'
    '"fh":"3级","fi":"4/7","fj":"星期二"}]}'
).encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    parser.add_argument("--mode", choices=["answer", "silent", "halfbody"], default="answer")
    parser.add_argument("--page", help="file whose bytes are served instead of the built-in page")
    parser.add_argument("--other-delay", type=float)
    args = parser.parse_args()
    own_page = open(args.page, "rb").read() if args.page else PAGE
    other_page = (own_page.replace('"temp":"25"'.encode(), '"temp":"31"'.encode())
                  .replace('"WS":"3级"'.encode(), '"WS":"1级"'.encode())
                  .replace('"weather":"多云"'.encode(), '"weather":"晴"'.encode()))
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            if args.log:
                with lock, open(args.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps({"path": self.path, "headers": list(self.headers.items())},
                                         ensure_ascii=False) + "\n")
            if args.mode == "silent":
                threading.Event().wait()
            page = own_page
            if args.other_delay is not None and "/101280101." not in self.path:
                time.sleep(args.other_delay)
                page = other_page
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Connection", "close")
            if args.mode == "halfbody":
                self.send_header("Content-Length", str(len(page) + 1000))
                self.end_headers()
                self.wfile.write(page[: len(page) // 2])
                return
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
