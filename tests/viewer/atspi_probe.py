#!/usr/bin/env python3
"""The viewer's page as a screen reader finds it over AT-SPI.

Starts the real viewer ("shptool view FILE CONTENTS") with its accessibility
bridge on, finds the page (role document) in the accessibility tree, reads
the links of CONTENTS (role and name, as a screen reader says them), presses
one through its action, then has the running viewer show LDA over the
session bus and reads its text.

Needs a session bus and an X display of its own:
  dbus-run-session -- xvfb-run -a python3 atspi_probe.py SHPTOOL EXAMPLE.SHP
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

# The links of CONTENTS in drawing order, as its markup names them.
CONTENTS_LINKS = [
    "Aufbau einer Zeile", "Marken", "Kommentare", "Zahlen", "Ausdrücke", "Register",
    "Flags", "Adressierungsarten",
    "LDA", "LDX", "STA", "STX", "ADD", "SUB", "AND", "OR", "XOR", "CMP", "INC", "DEC",
    "SHL", "SHR", "JMP", "JZ", "JNZ", "JC", "CALL", "RET", "PUSH", "POP", "NOP", "HLT",
    "ORG", "DB", "DW", "EQU", "INCLUDE",
    "Befehlscodes", "Taktzyklen", "Sonderzeichen", "Farben im Editor",
]

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL " + what)


def wait_for(find, seconds=20.0):
    """find() until it gives something other than None (None after the time)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # an object that went away while it was read
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def viewer_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "marquill-viewer":
            return app
    return None


def page(name):
    """The viewer's page showing topic `name`."""
    app = viewer_app()
    if app is None:
        return None
    found = pyatspi.findDescendant(
        app, lambda o: o.getRole() == pyatspi.ROLE_DOCUMENT_FRAME and o.name == name)
    return found


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def links_of(doc):
    return [doc.getChildAtIndex(i) for i in range(doc.childCount)]


def main():
    shptool, example = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    # The X keyboard library under Qt's xcb platform copies names with
    # strndup from buffers without a final NUL, which strict string checks of
    # AddressSanitizer take for an overflow: off for this program only.
    asan = os.environ.get("ASAN_OPTIONS", "")
    env = dict(os.environ,
               ASAN_OPTIONS=(asan + ":" if asan else "") + "strict_string_checks=0",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    errors = open(os.path.join(work, "viewer.err"), "w+")
    viewer = subprocess.Popen([shptool, "view", example, "CONTENTS"], env=env,
                              stdout=subprocess.DEVNULL, stderr=errors)
    try:
        doc = wait_for(lambda: page("CONTENTS"))
        check(doc is not None, "no page (role document, name CONTENTS) in the viewer's tree")
        if doc is None:
            return
        # What a screen reader says of each link, in order.
        print("CONTENTS, %s:" % doc.getRoleName())
        links = links_of(doc)
        for link in links:
            print("  %s, %s" % (link.name, link.getRoleName()))
        check([l.name for l in links] == CONTENTS_LINKS,
              "link names of CONTENTS: %r" % [l.name for l in links])
        check(all(l.getRole() == pyatspi.ROLE_LINK for l in links), "a child is not a link")
        check("Syntaxhilfe zum 8-Bit-Assembler" in text_of(doc), "the text of CONTENTS")
        # The first link lies on the screen, inside the page.
        if links:
            box = links[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            page_box = doc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            check(box.width > 0 and box.height > 0 and page_box.x <= box.x
                  and box.y + box.height <= page_box.y + page_box.height,
                  "the first link's place %r in the page %r" % (box, page_box))
            # Press "Marken": the viewer follows it.
            action = links[1].queryAction()
            names = [action.getName(i).lower() for i in range(action.nActions)]
            check("press" in names, "the link's actions: %r" % names)
            if "press" in names:
                action.doAction(names.index("press"))
                check(wait_for(lambda: page("LABELS")) is not None,
                      "pressing Marken does not show LABELS")

        # The running viewer shows LDA when asked over the session bus.
        subprocess.run([shptool, "view", example, "LDA"], env=env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lda = wait_for(lambda: page("LDA"))
        check(lda is not None, "no page LDA after shptool view LDA")
        if lda is not None:
            text = text_of(lda)
            print("LDA, %s: %s" % (lda.getRoleName(), text.replace("\n", " / ")))
            check("Akkumulator" in text, "the text of LDA: %r" % text)
            check([l.name for l in links_of(lda)] == ["STA", "LDX", "ADDRESSING", "Inhalt"],
                  "link names of LDA: %r" % [l.name for l in links_of(lda)])
    finally:
        viewer.terminate()
        try:
            viewer.wait(10)
        except subprocess.TimeoutExpired:
            viewer.kill()
        if failed:
            errors.seek(0)
            print("The viewer's messages:\n" + errors.read()[-4000:])
        print("%d passed, %d failed" % (passed, failed))


if __name__ == "__main__":
    main()
    sys.exit(1 if failed else 0)
