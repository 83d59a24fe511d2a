"""A small WebDAV client for the sync round trip, over loopback only.

    dav.py BASE USER PASSWORD COMMAND ARGS...

Commands:
    wait                       until the server answers (at most 30 s)
    addressbook PATH           make an address book collection
    calendar PATH COMPONENT    make a calendar collection of VEVENT or VTODO
    items PATH                 the collection's items: HREF TAB UID, one a line
    get-uid PATH UID           the item of that UID, as the server has it
    put-uid PATH UID FILE      replace the item of that UID by FILE's text
    put PATH NAME FILE         add FILE's text as a new item NAME
    compare LOCAL SERVER [IGNORED...]
                               the properties of two local files, one a line;
                               differences other than the ignored names fail
"""

import base64
import re
import sys
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

# No proxy of the environment may see the test's requests.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))
DAV = "{DAV:}"


class Server:
    def __init__(self, base, user, password):
        if not re.match(r"^http://127\.0\.0\.1:\d+/$", base):
            raise SystemExit("dav.py: the server must be on loopback: " + base)
        self.base = base
        token = base64.b64encode(f"{user}:{password}".encode()).decode()
        self.auth = "Basic " + token

    def request(self, method, path, body=None, headers=None):
        url = self.base + path.lstrip("/")
        data = body.encode() if isinstance(body, str) else body
        req = urllib.request.Request(url, data=data, method=method)
        req.add_header("Authorization", self.auth)
        for name, value in (headers or {}).items():
            req.add_header(name, value)
        try:
            with OPENER.open(req, timeout=30) as response:
                return response.status, response.read(), response.headers
        except urllib.error.HTTPError as error:
            return error.code, error.read(), error.headers

    def checked(self, method, path, body=None, headers=None, ok=(200, 201, 204, 207)):
        status, data, response_headers = self.request(method, path, body, headers)
        if status not in ok:
            raise SystemExit(f"dav.py: {method} {path} answered {status}: {data[:300]!r}")
        return data, response_headers

    def items(self, path):
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<D:propfind xmlns:D="DAV:"><D:prop><D:getetag/></D:prop></D:propfind>')
        data, _ = self.checked("PROPFIND", path, body,
                               {"Depth": "1", "Content-Type": "application/xml"})
        hrefs = []
        for response in ET.fromstring(data).iter(DAV + "response"):
            href = response.find(DAV + "href").text
            if not href.rstrip("/").endswith(path.rstrip("/")):
                hrefs.append(href)
        result = []
        for href in sorted(hrefs):
            text, _ = self.checked("GET", href)
            result.append((href, uid_of(text.decode())))
        return result

    def href_of(self, path, uid):
        for href, item_uid in self.items(path):
            if item_uid == uid:
                return href
        raise SystemExit(f"dav.py: no item {uid} in {path}")


def uid_of(text):
    for line in unfolded(text):
        if line.upper().startswith("UID:"):
            return line[4:]
    return ""


def unfolded(text):
    lines = []
    for line in text.replace("\r\n", "\n").split("\n"):
        if line[:1] in (" ", "\t") and lines:
            lines[-1] += line[1:]
        elif line:
            lines.append(line)
    return lines


def properties(text):
    """NAME;PARAMS:VALUE lines, parameters in a fixed order, as a sorted list."""
    result = []
    for line in unfolded(text):
        head, _, value = line.partition(":")
        parts = head.split(";")
        name = parts[0].upper()
        params = sorted(p.upper() for p in parts[1:])
        result.append((name, ";".join(params), value))
    return sorted(result)


def compare(local, server, ignored):
    with open(local, encoding="utf-8") as f:
        mine = properties(f.read())
    with open(server, encoding="utf-8") as f:
        theirs = properties(f.read())
    kept_mine = [p for p in mine if p[0] not in ignored]
    kept_theirs = [p for p in theirs if p[0] not in ignored]
    if kept_mine != kept_theirs:
        only_mine = [p for p in kept_mine if p not in kept_theirs]
        only_theirs = [p for p in kept_theirs if p not in kept_mine]
        print(f"properties differ between {local} and {server}")
        for p in only_mine:
            print("  only in the first: ", p)
        for p in only_theirs:
            print("  only in the second:", p)
        return 1
    print(f"{len(kept_mine)} properties alike"
          + (f" (not compared: {', '.join(sorted(ignored))})" if ignored else ""))
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "compare":
        return compare(argv[2], argv[3], set(n.upper() for n in argv[4:]))
    base, user, password, command, *args = argv[1:]
    server = Server(base, user, password)
    if command == "wait":
        deadline = time.time() + 30
        while True:
            try:
                status, _, _ = server.request("PROPFIND", f"/{user}/", None, {"Depth": "0"})
                if status in (200, 207):
                    return 0
            except OSError:
                pass
            if time.time() > deadline:
                raise SystemExit("dav.py: the server did not come up")
            time.sleep(0.2)
    if command == "addressbook":
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>'
                '<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>'
                '</D:prop></D:set></D:mkcol>')
        server.checked("MKCOL", args[0], body, {"Content-Type": "application/xml"})
        return 0
    if command == "calendar":
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set>'
                '<D:prop><C:supported-calendar-component-set>'
                f'<C:comp name="{args[1]}"/>'
                '</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>')
        server.checked("MKCALENDAR", args[0], body, {"Content-Type": "application/xml"})
        return 0
    if command == "items":
        for href, uid in server.items(args[0]):
            print(f"{href}\t{uid}")
        return 0
    if command == "get-uid":
        data, _ = server.checked("GET", server.href_of(args[0], args[1]))
        sys.stdout.write(data.decode())
        return 0
    if command == "put-uid":
        href = server.href_of(args[0], args[1])
        _, headers = server.checked("GET", href)
        with open(args[2], encoding="utf-8") as f:
            text = f.read()
        kind = "text/vcard" if "BEGIN:VCARD" in text else "text/calendar"
        server.checked("PUT", href, text,
                       {"Content-Type": kind + "; charset=utf-8", "If-Match": headers["ETag"]})
        return 0
    if command == "put":
        with open(args[2], encoding="utf-8") as f:
            text = f.read()
        kind = "text/vcard" if "BEGIN:VCARD" in text else "text/calendar"
        server.checked("PUT", args[0].rstrip("/") + "/" + args[1], text,
                       {"Content-Type": kind + "; charset=utf-8", "If-None-Match": "*"})
        return 0
    raise SystemExit("dav.py: unknown command " + command)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
