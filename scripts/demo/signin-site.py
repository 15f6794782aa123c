#!/usr/bin/env python3
"""A pretend Jira server site on 127.0.0.1 for trying the web sign-in by hand.

"/login.jsp" shows a sign-in form; sending it (any user name and password) sets the session
cookie "JSESSIONID" and redirects to "/secure/", the page that ends a web sign-in. The
current user ("/rest/api/2/myself") answers requests that carry that cookie, or any Basic
user name and password (for the password form).
Everything else is 404. Nothing is kept: stop it with Ctrl-C.

Usage: python3 scripts/demo/signin-site.py [port]     (default port 8099)"""
import http.server
import json
import secrets
import sys

SESSION = secrets.token_hex(16)

LOGIN_PAGE = b"""<!doctype html><html><head><title>Log in</title>
<style>body{font-family:sans-serif;max-width:20em;margin:3em auto}input,button{display:block;
width:100%;margin:.4em 0;padding:.5em;box-sizing:border-box}</style></head><body>
<h2>Log in to the pretend site</h2><form method="post" action="/login.jsp">
<input name="os_username" placeholder="User name" autofocus>
<input name="os_password" type="password" placeholder="Password">
<label><input type="checkbox" name="os_cookie" style="display:inline;width:auto">
Remember my login on this computer</label><button>Log In</button></form></body></html>"""

DASHBOARD = b"<!doctype html><html><head><title>Dashboard</title></head><body><h1>System Dashboard</h1></body></html>"

MYSELF = {
    "key": "admin", "name": "admin", "emailAddress": "admin@example.com", "displayName": "Site Admin",
    "avatarUrls": {"48x48": "http://127.0.0.1/avatar.png"},
}


class Site(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def signed_in(self):
        return ("JSESSIONID=" + SESSION) in self.headers.get("Cookie", "")

    def basic(self):
        return self.headers.get("Authorization", "").startswith("Basic ")

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/login.jsp":
            self.answer(200, LOGIN_PAGE)
        elif path == "/secure/" and self.signed_in():
            self.answer(200, DASHBOARD)
        elif path == "/secure/":
            self.answer(302, b"", headers=[("Location", "/login.jsp")])
        elif path == "/rest/api/2/myself" and (self.signed_in() or self.basic()):
            self.answer(200, json.dumps(MYSELF).encode(), "application/json")
        elif path == "/rest/api/2/myself":
            self.answer(401, b"<html>sign in first</html>")
        else:
            self.answer(404, b'{"errorMessages":["Not on the pretend site"]}', "application/json")

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path.split("?")[0] != "/login.jsp":
            self.answer(404, b"")
            return
        self.answer(302, b"", headers=[("Set-Cookie", "JSESSIONID=%s; Path=/; HttpOnly" % SESSION),
                                       ("Location", "/secure/")])


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8099
    print("Pretend Jira site on http://127.0.0.1:%d (sign in with any user name and password)" % port)
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Site).serve_forever()
