#!/usr/bin/env python3
"""Summaries for scripts/memory.sh.

  memory-report.py mappings /proc/PID/smaps   resident memory by what is mapped
  memory-report.py heap STACKS                 live heap by the game's function that asked
                                               (STACKS: heaptrack_print -F with the
                                               "leaked" cost, taken after a SIGKILL)
"""
import collections
import re
import sys


def mappings(path):
    by = collections.Counter()
    name = None
    for line in open(path):
        head = re.match(r'^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$', line)
        if head:
            name = head.group(1) or '[anonymous]'
            # Every shared memory segment and every thread stack under one name.
            name = re.sub(r'^/SYSV[0-9a-f]+.*', '[System V shared memory]', name)
            name = re.sub(r'^\[stack:.*', '[stack]', name)
        elif line.startswith('Rss:'):
            by[name] += int(line.split()[1])
    total = sum(by.values())
    shown = 0
    for name, kb in by.most_common(20):
        print(f'{kb / 1024:8.1f} MB  {name}')
        shown += kb
    print(f'{(total - shown) / 1024:8.1f} MB  (the other {len(by) - 20 if len(by) > 20 else 0} mappings)')
    print(f'{total / 1024:8.1f} MB  resident in all')


# Frames after the game's own that still count as the game allocating for itself: the
# standard library's containers and strings, and the allocator.
OWN = re.compile(r'^(std::|__gnu_cxx|operator new|_M_|__|nlohmann|allocate|construct|push_back|emplace|'
                 r'resize|reserve|basic_string|vector|_Hashtable|operator\(\)|_S_|insert|append|assign|'
                 r'_Vector|new_allocator|.*<.*>$)')


def heap(path):
    by = collections.Counter()
    total = ours = 0
    for line in open(path):
        line = line.rstrip('\n')
        cut = line.rfind(' ')
        if cut < 0:
            continue
        stack, cost = line[:cut], int(line[cut + 1:])
        if cost <= 0:
            continue
        frames = [f for f in stack.split(';') if f]
        total += cost
        at = next((i for i in range(len(frames) - 1, -1, -1) if 'quellix::' in frames[i]), None)
        if at is None:
            by['(no game function on the stack)'] += cost
            continue
        inside = any(f.startswith('0x') or not OWN.match(f) for f in frames[at + 1:])
        who = re.sub(r'\(.*', '', frames[at])
        by[('in a library  ' if inside else 'ours          ') + who] += cost
        if not inside:
            ours += cost
    print(f'{total / 1e6:8.2f} MB  live heap in all')
    print(f'{ours / 1e6:8.2f} MB  allocated by the game itself')
    print(f'{(total - ours) / 1e6:8.2f} MB  allocated inside libraries the game called')
    for who, cost in by.most_common(30):
        print(f'{cost / 1e6:8.2f} MB  {who}')


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('mappings', 'heap'):
        sys.exit(__doc__)
    (mappings if sys.argv[1] == 'mappings' else heap)(sys.argv[2])
