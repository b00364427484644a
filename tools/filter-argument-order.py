#!/usr/bin/env python3
"""Counts the filter library's two-picture functions by argument order.

    tools/filter-argument-order.py [--list] [folder ...]   (default: filters)

A function counts when its declaration in a header takes two or more
pictures (SxImageRgbaBytes, SxImageAlphaByte, the Lab pictures, the tensor
fields and CImg images, by reference or pointer). It is "written first"
when its first picture is the one it writes (not const) and a later one is
read (const), "read first" the other way round; when const does not tell
(both written, or both by pointer), the parameter names do (dest, dst,
out, ... against src, source, in, ...); what neither tells is "unclear".
"""
import glob
import re
import sys

PICTURE = (r'(const\s+)?(?:SxImageRgbaBytes|SxImageAlphaByte|SxImage\w*|SxLab\w*|Gray16Buffer|TensorField'
           r'|CImg\w*|cimg_library::CImg<[^>]*>)\s*[&*]\s*(\w+)\s*(?:=.*)?$')
WRITTEN = re.compile(r'^(dst|dest|destination|out|output|target|result|into)', re.I)
READ = re.compile(r'^(src|source|in|input|from|original|reference)', re.I)
DECLARATION = re.compile(r'(?:^|\n)\s*(?:static\s+|inline\s+|virtual\s+)*[\w:<>]+[\s*&]+(\w+)\s*\(([^;{)]*)\)'
                         r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?[;{]')


def classify(pictures):
    (first_const, first), (second_const, second) = pictures[0], pictures[1]
    if not first_const and second_const:
        return 'written first'
    if first_const and not second_const:
        return 'read first'
    if WRITTEN.match(first) or READ.match(second):
        return 'written first'
    if READ.match(first) or WRITTEN.match(second):
        return 'read first'
    return 'unclear'


def main(args):
    listing = '--list' in args
    folders = [a for a in args if a != '--list'] or ['filters']
    found = {'written first': [], 'read first': [], 'unclear': []}
    for folder in folders:
        for header in sorted(glob.glob(folder + '/**/*.h', recursive=True)):
            text = re.sub(r'//[^\n]*', '', open(header, encoding='utf-8').read())
            for match in DECLARATION.finditer(text):
                pictures = []
                for parameter in match.group(2).split(','):
                    p = re.match(PICTURE, parameter.strip())
                    if p:
                        pictures.append((p.group(1) is not None, p.group(2)))
                if len(pictures) >= 2:
                    found[classify(pictures)].append(
                        '%s: %s (%s, %s)' % (header, match.group(1), pictures[0][1], pictures[1][1]))
    for kind, functions in found.items():
        print('%s: %d' % (kind, len(functions)))
        if listing:
            for f in functions:
                print('    ' + f)


if __name__ == '__main__':
    main(sys.argv[1:])
