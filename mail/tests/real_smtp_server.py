#!/usr/bin/python3
"""Runs the mail tests against a real SMTP server (aiosmtpd) on 127.0.0.1 and
checks the delivered mails with Python's email package.

Usage: real_smtp_server.py WINE_RUN MAIL_TESTS_EXE
Exit code 77 when aiosmtpd is not installed (the test is skipped)."""

import base64
import email
import email.policy
import hashlib
import hmac
import os
import socket
import subprocess
import sys

try:
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword
except ImportError:
    print("python3-aiosmtpd is not installed")
    sys.exit(77)

USER = b"velk-user"
PASSWORD = b"s3cret pass"
CHALLENGE = b"<1896.697170952@postoffice.example>"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class Handler:
    def __init__(self):
        self.mails = []
        self.logins = []

    async def handle_DATA(self, server, session, envelope):
        self.mails.append((envelope.mail_from, list(envelope.rcpt_tos), envelope.original_content,
                           getattr(session.auth_data, "login", None)))
        return "250 OK"

    async def auth_CRAM__MD5(self, server, args):
        response = await server.challenge_auth(CHALLENGE)
        try:
            user, digest = response.split(b" ")
        except (ValueError, AttributeError):
            return AuthResult(success=False, handled=False)
        expected = hmac.new(PASSWORD, CHALLENGE, "md5").hexdigest().encode()
        ok = user == USER and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user, b""))


def pattern(count, mul, add):
    return bytes((i * mul + add) & 0xFF for i in range(count))


def check(mails):
    errors = []

    def expect(what, got, want):
        if got != want:
            errors.append(f"{what}: got {got!r}, want {want!r}")

    jpeg = b"\xFF\xD8\xFF\xE0" + pattern(3000, 7, 3) + b"\xFF\xD9"
    attachment = pattern(1000, 13, 5)
    html = ("<html><body>\r\n<p>Grüße aus der Messhalle = 100 %</p>   \r\n"
            ".a line that starts with a dot\r\n.\r\n"
            "<p>a long line of text that goes on and on well beyond the seventy-six characters of a "
            "quoted-printable line</p>\r\n<img src=\"cid:IMAGE_1\"/>\r\n</body></html>\r\n")
    expect("number of mails", len(mails), 3)
    for (mail_from, rcpt_tos, content, login), method in zip(mails, ["LOGIN", "PLAIN", "CRAM-MD5"]):
        expect("envelope sender", mail_from, "velk@example.com")
        expect("envelope recipients", rcpt_tos, ["service@example.com"])
        expect("login", login, USER)
        for line in content.split(b"\r\n"):
            if len(line) > 998:
                errors.append("line longer than 998 bytes")
        msg = email.message_from_bytes(content, policy=email.policy.default)
        expect("From", str(msg["From"]), "Prüfstand <velk@example.com>")
        expect("To", str(msg["To"]), "Service Team <service@example.com>")
        expect("Subject", str(msg["Subject"]), f"{method}: Grüße")
        expect("X-Mailer", str(msg["X-Mailer"]), "Ondrafix Application")
        expect("MIME-Version", str(msg["MIME-Version"]), "1.0")
        expect("Date parsed", msg["Date"].datetime is not None, True)
        expect("Content-Type", msg.get_content_type(), "multipart/related")
        parts = list(msg.iter_parts())
        expect("parts", [p.get_content_type() for p in parts], ["text/html", "image/jpeg", "application/octet-stream"])
        if len(parts) != 3:
            continue
        expect("html charset", parts[0].get_content_charset(), "iso-8859-1")
        # the blank line before the next part's delimiter belongs to the text
        expect("html text", parts[0].get_content(), html + "\r\n")
        expect("image bytes", parts[1].get_content(), jpeg)
        expect("image Content-ID", str(parts[1]["Content-ID"]), "<IMAGE_1>")
        expect("image filename", parts[1].get_filename(), "Screenshot.jpg")
        expect("attachment bytes", parts[2].get_content(), attachment)
        expect("attachment filename", parts[2].get_filename(), "velk_mail_test.bin")
        for part in parts:
            if part.defects:
                errors.append(f"defects in {part.get_content_type()}: {part.defects}")
        if msg.defects:
            errors.append(f"message defects: {msg.defects}")
    return errors


def main():
    wine_run, exe = sys.argv[1], sys.argv[2]
    handler = Handler()
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    controller = Controller(handler, hostname="127.0.0.1", port=port, authenticator=authenticator,
                            auth_require_tls=False, server_hostname="mx.test")
    controller.start()
    try:
        env = dict(os.environ, VELK_SMTP_PORT=str(port))
        run = subprocess.run([wine_run, exe, "--gtest_filter=RealSmtpServer.*"], env=env, timeout=240)
    finally:
        controller.stop()
    errors = check(handler.mails)
    for e in errors:
        print("FAIL:", e)
    if run.returncode != 0 or errors:
        return 1
    print(f"{len(handler.mails)} mails delivered and checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
