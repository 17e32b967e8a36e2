"""Sums a callgrind profile's instructions by the object file they ran in.

    python3 callgrind_split.py <callgrind.out>   prints "<instructions> <object>" lines

Each instruction counts once, in the function that executed it (its self cost), so the sums
over all objects make the total.
"""

import re
import sys
from collections import defaultdict


def split_by_object(path):
    names = {"ob": {}, "fn": {}}
    totals = defaultdict(int)
    current_object = "?"
    skip_next_cost = False
    with open(path) as profile:
        for line in profile:
            line = line.rstrip("\n")
            if not line:
                continue
            if line[0].isdigit() or line[0] in "+-*":
                if skip_next_cost:  # the inclusive cost of a call: counted in the callee
                    skip_next_cost = False
                    continue
                fields = line.split()
                if len(fields) >= 2:
                    totals[current_object] += int(fields[1])
                continue
            key, _, value = line.partition("=")
            if key == "calls":
                skip_next_cost = True
            elif key == "ob":
                current_object = resolve(names["ob"], value)
            elif key in ("cob",):
                resolve(names["ob"], value)  # learn the name; the caller's object stays
    return totals


def resolve(table, value):
    """callgrind compresses repeated names to "(id)"; the first use gives "(id) name"."""
    match = re.match(r"\((\d+)\)\s*(.*)", value)
    if not match:
        return value
    number, name = match.groups()
    if name:
        table[number] = name
    return table.get(number, value)


if __name__ == "__main__":
    for obj, instructions in sorted(split_by_object(sys.argv[1]).items(), key=lambda kv: -kv[1]):
        print(instructions, obj)
