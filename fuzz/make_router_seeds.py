#!/usr/bin/env python3
"""Writes the seed envelopes of fuzz_router into fuzz/corpus/fuzz_router/.

Each seed is a run of envelopes as the bridge sends them (CP949, names and notes in
the wide-text hex form), separated by ETX; a piece starting with EOT is an
operator's action in the harness (sort column, tick, cursor, music switch...).
"""
import os
import sys

ETX = b"\x03"


def wide(text):
    data = text.encode("utf-16-le")
    out = []
    for i in range(0, len(data), 2):
        lo, hi = data[i], data[i + 1]
        if hi == 0:
            out.append("%02XF8" % lo)
        elif lo == 0:
            out.append("%02XF7" % hi)
        else:
            out.append("%02X%02X" % (lo, hi))
    return "".join(out).encode()


def env(*fields):
    return b"~".join(f if isinstance(f, bytes) else str(f).encode("cp949") for f in fields)


def action(op, arg=0):
    return bytes([4, op, arg])


def pl(page, pages, entries, count=None):
    f = ["KV", 7, "ACV.PL", page, pages, len(entries) if count is None else count]
    for pid, name in entries:
        f += [pid, wide(name)]
    return env(*f)


def details(pid, name, phone="", role="0", pin=""):
    return env("KV", 7, "ACV.P.A", pid, 1, 1, wide(name), wide(phone), "OP0", wide("메모"), pin, "1588", "0312345678",
               "B1", "0", role, "0")


def state(pid, location, connect):
    return env("KV", 7, "ACV.P.A", pid, 2, location, connect, 0, 0, wide("비고1"), wide(""), wide("x"), 0, "D1")


NAMES = [("P1", "김철수"), ("P2", "이영희"), ("P3", "Park"), ("P4", "##관리자"), ("p1", "박민수")]

SEEDS = {
    "bridge_view": [
        env("KB", 1, "BV.SA"), env("B", 2, "BV.VER", "2.0.1"),
        env("B", 3, "BV.BL", 1, 1, 1, 2, "BR1", "BR2"),
        env("B", 4, "BV.B.A", "BR1", 1, 1, "BRIDGE-1", "AUDIO", "2.0.1", 8, 480, 1),
        env("B", 5, "BV.B.ACL", 1, 1, 2, 2, "C1", wide("정기총회"), "K1", "G1", "C2", wide("임시회의"), "K2", "G2"),
        env("B", 6, "BV.B.AC.ADD", "BR1", "C3", wide("주간보고"), "K3", "G"),
        env("B", 7, "BV.B.AC.MOD", "BR1", "C3", wide("주간 보고"), "K3b", "G"),
        env("B", 8, "BV.B.AC.DEL", "BR1", "C3"), env("B", 9, "BV.B.ADD", "BR3"), env("B", 10, "BV.B.DEL", "BR3"),
    ],
    "conference_list_split": [
        env("B", 1, "BV.B.ACL", 1, 1, 3, 2, "C1", wide("하나"), "K1", "G", "C2", wide("둘"), "K2", "G"),
        env("B", 2, "BV.B.ACL", 2, 0, 3, 1, "C9", wide("셋"), "K9", "G"),
        env("B", 3, "BV.B.AC.DEL", "BR1", "C1"),
    ],
    "control": [
        env("KC", 1, "ACC.SA"), env("K", 2, "ACC.VER", "2.0"),
        env("K", 3, "ACC.A", 1, "BR1", "C1", "OP7", "console", "운영자", 3), env("K", 4, "ACC.A", 2, 10000, 16),
        env("K", 5, "ACC.C.ACTIVATE", "C1"), env("K", 6, "ACC.C.CREATE", "C2"),
    ],
    "conference_view": [
        env("KV", 1, "ACV.SA", "C1"),
        env("KV", 2, "ACV.A", 1, wide("정기총회"), "C1", "K1", "G1", "20240101 090000", 0, 0, 0, 50),
        pl(1, 2, NAMES[:3]), pl(2, 2, NAMES[3:]),
        details("P1", "김철수", "031-123-4567", "1", "1234"), details("P4", "##관리자", "", "2"),
        state("P1", "1", "5"), state("P2", "1024", "3"), state("P3", "1026", "3"), state("P4", "0", "2"),
        env("KV", 3, "ACV.P.TALKER", "P1", 1, "P2", 0), env("KV", 4, "ACV.P.DTMF", "P2", "12#"),
        env("KV", 5, "ACV.P.VET.ALERT", "P3"), env("KV", 6, "ACV.P.ADD", "P9", wide("새참석자")),
        env("KV", 7, "ACV.P.DEL", "P2"), env("KV", 8, "ACV.P.TALKER"),
        env("KV", 9, "ACV.Q.A", 1), env("KV", 10, "ACV.V.A", 0), env("KV", 11, "ACV.CHAT", wide("안녕")),
    ],
    "operators": [
        env("KV", 1, "ACV.OL", 1, 1, 2, "OP1", wide("상담원"), 0, "OP2", wide("Kim"), 1),
        env("KV", 2, "ACV.O.ADD", "OP3", "운영자", 0), env("KV", 3, "ACV.O.DEL", "OP3"),
        pl(1, 1, [("P4", "##관리자")]),
    ],
    "sorted_table": [
        pl(1, 1, NAMES), action(2), details("P2", "가나다"), action(2), details("P3", "하하"),
        action(5), state("P1", "1", "4"), state("P2", "1025", "3"), action(0), env("KV", 3, "ACV.P.TALKER", "P3", 1),
        env("KV", 4, "ACV.P.TALKER", "P1", 1, "p1", 1), action(8, 2), action(7), action(6), action(7),
        env("KV", 5, "ACV.P.ADD", "P0", wide("첫째")), action(4), details("P0", "첫째", "", "0", "9999"),
        action(9), env("KV", 6, "ACV.P.ADD", "P8", wide("음악")), action(12), action(13), action(11),
        env("KV", 7, "ACV.P.DEL", "P1"), action(10),
    ],
    "questions-votes": [
        pl(1, 1, NAMES[:3]), env("KV", 2, "ACV.Q.A", 2, 0, 3, "P2", "P1", "P3"), action(7),
        env("KV", 3, "ACV.Q.A", 2, 0, 2, "P3", "P9"), env("KV", 4, "ACV.Q.A", 2, 0, 5, "P1"),
        env("KV", 5, "ACV.Q.A", 2, 0, "x", "P1"), env("KV", 6, "ACV.Q.A", 2, 0, ""), env("KV", 7, "ACV.Q.A", 0),
        env("KV", 8, "ACV.V.A", 1, "안건에 찬성하십니까?", "찬성", "", "반대", "기권"),
        env("KV", 9, "ACV.V.A", 0, 0, 12, 3, 5, 1), env("KV", 10, "ACV.V.A", 0, 1, 0, 7, 4, 2, 9),
        env("KV", 11, "ACV.V.A", 0, 0, "many", "x", "-1", "2147483648"), env("KV", 12, "ACV.V.A", 1, " "),
        env("KV", 13, "ACV.V.A", "y"), env("KV", 14, "ACV.V.A", 1, "q", *["a%d" % i for i in range(12)]),
        env("KV", 15, "ACV.P.DEL", "P2"), env("KV", 16, "ACV.Q.A", 2, 0, 1, "P2"),
    ],
    "rejections": [
        env("0", 1, "LS.CS", "ok"), env("0", 2, "-LS.CS", "ACV", "busy"), env("KB", 3, "BV.SA"),
    ],
    "malformed": [
        b"garbage", env("B", 1, "BV.BL", 1, 0, "x"), pl(1, 1, NAMES[:1], count=3),
        env("KV", 3, "ACV.A", 1, "ZZZZ", "", "", "", "", "", "", "", 50), env("K", 1, "ACC.A", "one"),
        env("B", 2, "BV.B.A", "BR1", 1, 99999), state("P1", "1", "x"), details("P1", "x", "", "q"),
        env("KV", 4, "ACV.PL", 1, 1, 2147483647, "P1", wide("a")), b"KV~5~ACV.P.ADD~P7~" + wide("tail")[:-2],
        b"KV\r\n6\rACV.P.ADD\nP6~00F8\x00ignored", b"  \t ", b"",
    ],
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_router")
    os.makedirs(folder, exist_ok=True)
    for name, pieces in SEEDS.items():
        with open(os.path.join(folder, "seed-" + name), "wb") as f:
            f.write(ETX.join(pieces))
    return 0


if __name__ == "__main__":
    sys.exit(main())
