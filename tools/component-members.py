#!/usr/bin/env python3
"""Counts the main component's face with the compiler, and its objects' owner interfaces.

    tools/component-members.py [build folder]   (default: build)

For each of the three classes (GenericAppComponent,
GenericAppComponentLayers, LumetraAppComponent) clang's syntax tree of
app/program/LumetraAppComponent.h gives the direct bases and the member
functions the class declares itself (constructors and destructors included,
what the compiler makes implicitly not): how many are new virtual functions
and how many overrides. The compile flags are the program's, read from the
build folder's compile_commands.json. Then each owner interface under app/
(a class named ...Owner, ...WindowSide or ...SessionHost) with its number of
pure virtual functions.
"""
import glob
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

CLASSES = ["GenericAppComponent", "GenericAppComponentLayers", "LumetraAppComponent"]
METHODS = ("CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl")


def program_flags(root, build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        for entry in json.load(f):
            if entry["file"].endswith("app/program/Main.cpp"):
                words = shlex.split(entry["command"])
                flags = []
                for i, word in enumerate(words[1:], 1):
                    if word.startswith(("-D", "-I", "-std=")) or word == "-isystem" or words[i - 1] == "-isystem":
                        flags.append(word)
                return flags
    sys.exit("no compile command for app/program/Main.cpp in " + build)


def class_record(flags, source, name):
    out = subprocess.run(["clang++-14", "-fsyntax-only", *flags, "-Xclang", "-ast-dump=json", "-Xclang",
                          "-ast-dump-filter", "-Xclang", name, source], capture_output=True, text=True).stdout
    decoder, i, found = json.JSONDecoder(), 0, None
    while i < len(out):
        start = out.find("{", i)
        if start < 0:
            break
        node, i = decoder.raw_decode(out, start)
        if node.get("kind") == "CXXRecordDecl" and node.get("name") == name and node.get("completeDefinition"):
            found = node
    return found


def count_class(record):
    methods = new_virtuals = overrides = 0
    for member in record.get("inner", []):
        if member.get("kind") in METHODS and not member.get("isImplicit"):
            methods += 1
            if any(a.get("kind") == "OverrideAttr" for a in member.get("inner", [])):
                overrides += 1
            elif member.get("virtual"):
                new_virtuals += 1
    return len(record.get("bases", [])), methods, new_virtuals, overrides


def owner_interfaces(root):
    found = []
    for path in sorted(glob.glob(os.path.join(root, "app", "**", "*.h"), recursive=True)):
        text = open(path).read()
        for m in re.finditer(r"\n(?:class|struct) (\w+(?:Owner|WindowSide|SessionHost))\b[^;{]*\{", text):
            depth, i = 1, m.end()
            while depth and i < len(text):
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            found.append((m.group(1), len(re.findall(r"=\s*0\s*;", text[m.end():i])), os.path.relpath(path, root)))
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    flags = program_flags(root, build)
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as source:
        source.write('#include "app/program/LumetraAppComponent.h"\n')
        source.flush()
        totals = [0, 0, 0, 0]
        for name in CLASSES:
            record = class_record(flags, source.name, name)
            if record is None:
                sys.exit("no definition of " + name)
            figures = count_class(record)
            totals = [a + b for a, b in zip(totals, figures)]
            print("%-26s bases %3d  member functions %3d  new virtuals %3d  overrides %3d" % ((name,) + figures))
        print("%-26s bases %3d  member functions %3d  new virtuals %3d  overrides %3d" % (("together",) + tuple(totals)))
    interfaces = owner_interfaces(root)
    for name, count, path in sorted(interfaces, key=lambda x: -x[1]):
        print("%3d  %s (%s)" % (count, name, path))
    print("%d owner interfaces, %d pure virtual functions, %d above 15"
          % (len(interfaces), sum(c for _, c, _ in interfaces), sum(1 for _, c, _ in interfaces if c > 15)))


if __name__ == "__main__":
    main()
