#!/usr/bin/python3
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does, prints it and
checks what a screen reader user would hear.

Usage: atspi_tree.py PID DUMP_FILE WINDOW...
Each WINDOW is a caption, or CAPTION=MESSAGE for a notice that must show MESSAGE as a label.
Waits until the program with process id PID shows exactly these windows, writes their tree to
DUMP_FILE and standard output (one line per object: role, name, actions, text, labels), then
exits 0 when every check holds and 1, naming each failure, when one does not.
Names must be Russian; with ATSPI_EXPECT_LANGUAGE=en in the environment, English instead.
"""

import os
import re
import sys
import time

import pyatspi

# Captions that are the control's own text, not words of the interface's language.
FIXED_NAMES = {"Ok", "Internet Explorer", "Trevalo", "Information"}
ENGLISH = os.environ.get("ATSPI_EXPECT_LANGUAGE") == "en"
SEARCH_NAME = "Search" if ENGLISH else "Поиск"
# Qt's objectName style, which must never reach a listener.
OBJECT_NAME = re.compile(r"^(Form|Label|Image|SpeedButton|Edit|Timer|Rbutton|LButton|menu|slide|"
                         r"name|url|Message)\d*$")
CYRILLIC = re.compile(r"[А-Яа-яЁё]")

WINDOW_ROLES = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG}
BUTTON_ROLES = {pyatspi.ROLE_PUSH_BUTTON}
FIELD_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def find_application(pid, deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that went away while being listed
                continue
        time.sleep(0.2)
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def showing(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def describe(node, depth):
    fields = [node.getRoleName(), repr(node.name)]
    acts = actions(node)
    if acts:
        fields.append("actions=" + ",".join(acts))
    text = text_of(node)
    if text and node.getRole() not in BUTTON_ROLES:
        fields.append("text=" + repr(text))
    labels = labels_of(node)
    if labels:
        fields.append("labelled-by=" + ",".join(repr(name) for name in labels))
    return "  " * depth + " ".join(fields)


def good_name(name):
    if not name:
        return False
    if ENGLISH:
        return CYRILLIC.search(name) is None and re.search(r"[A-Za-z]", name) is not None
    return CYRILLIC.search(name) is not None or name in FIXED_NAMES


def check_window(window, problems):
    """Checks one window's controls; returns the names of its shown labels."""
    if window.getRole() not in WINDOW_ROLES:
        problems.append(f"window {window.name!r} is a {window.getRoleName()}")
    labels = []
    for node, _ in walk(window):
        if node is window:
            continue
        role, name = node.getRole(), node.name
        where = f"{window.name!r}: {node.getRoleName()} {name!r}"
        # Hidden controls count here too: a screen reader may walk them.
        if OBJECT_NAME.match(name or "") or OBJECT_NAME.match(text_of(node) or "-"):
            problems.append(f"{where} is named by an object name")
        if not showing(node):
            continue
        if role == pyatspi.ROLE_LIST_ITEM:
            if not good_name(name) or "|" in name or "  " in name:
                problems.append(f"{where}: a list item read as more than its name")
            continue
        if not good_name(name):
            problems.append(f"{where} has no {'English' if ENGLISH else 'Russian'} name")
        if role in BUTTON_ROLES and "Press" not in actions(node) and "press" not in actions(node):
            problems.append(f"{where} cannot be pressed")
        if role in FIELD_ROLES and not labels_of(node) and name != SEARCH_NAME:
            problems.append(f"{where} is tied to no label")
        if role == pyatspi.ROLE_LABEL:
            labels.append(name)
        if role not in (BUTTON_ROLES | FIELD_ROLES | {pyatspi.ROLE_LIST, pyatspi.ROLE_LABEL,
                                                      pyatspi.ROLE_STATIC}):
            problems.append(f"{where} has an unexpected role")
    return labels


def main():
    pid, dump_file = int(sys.argv[1]), sys.argv[2]
    expected = [arg.partition("=") for arg in sys.argv[3:]]
    captions = [caption for caption, _, _ in expected]
    messages = {caption: message for caption, _, message in expected if message}
    deadline = time.monotonic() + 30
    app = find_application(pid, deadline)
    if app is None:
        print(f"FAILED: no application with process id {pid} on the accessibility bus")
        return 1
    windows = []
    while time.monotonic() < deadline:
        windows = [w for w in app if w is not None and showing(w)]
        if sorted(w.name for w in windows) == sorted(captions):
            break
        time.sleep(0.2)

    lines = [describe(node, depth) for window in windows for node, depth in walk(window)]
    with open(dump_file, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))

    problems = []
    names = sorted(w.name for w in windows)
    if names != sorted(captions):
        problems.append(f"windows shown {names}, expected {sorted(captions)}")
    for window in windows:
        if not window.name:
            problems.append("a window without a caption")
        labels = check_window(window, problems)
        message = messages.get(window.name)
        if message and message not in labels:
            problems.append(f"notice {window.name!r} shows no label {message!r}, only {labels}")
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
