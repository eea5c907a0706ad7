#!/usr/bin/env python3
"""Adds the chi-square's degrees of freedom and P (1 df) to the LD golden files.

ld_pairs.csv gains the columns "chi^2 df" and "P(chi^2)"; ld_cross.csv gains, after each R/chi^2
table, a table of P above the diagonal. Each pair's counts are recovered from its line (m = 20
sequences, carrier counts nA, nB and D = nAB/m - nA nB/m^2 with a resolution of 1/m), the
chi-square is recomputed exactly as m r^2 and checked against the written one, and
P = erfc(sqrt(chi / 2)) is written to four significant digits. Run once on the files as they
were before the columns existed.
"""
import math
import sys

M = 20
CRLF = "\r\n"


def chi_and_p(na, nb, d):
    nab = round(M * d + na * nb / M)
    assert abs(nab / M - na * nb / M**2 - d) < 5.1e-5, (na, nb, d)
    num = M * (M * nab - na * nb) ** 2
    chi = num / (na * (M - na) * nb * (M - nb))
    return chi, math.erfc(math.sqrt(chi / 2))


def main(folder):
    pairs_path, cross_path = folder + "/ld_pairs.csv", folder + "/ld_cross.csv"
    lines = open(pairs_path, newline="").read().split(CRLF)
    assert lines[0] == "Dataset,SNP1 position,SNP2 position, SNP1 freq, SNP2 freq,D,Dprim,R,chi^2"
    out = [lines[0] + ",chi^2 df,P(chi^2)"]
    body = [line for line in lines[1:] if line]
    # Rows in rising order of the first SNP, partners in rising order within a row: the first
    # SNP's lines count the SNPs.
    first = body[0].split(", ")[1]
    n = 1 + sum(1 for line in body if line.split(", ")[1] == first)
    order = [(k, l) for k in range(n) for l in range(k + 1, n)]
    assert len(order) == len(body)
    freq, pair_chi = {}, {}
    for (k, l), line in zip(order, body):
        cells = line.split(", ")
        f1, f2, d, chi_text = int(cells[3]), int(cells[4]), float(cells[5]), cells[8]
        chi, p = chi_and_p(f1, f2, d)
        assert abs(float(chi_text) - chi) <= 5e-5 + 1e-12, (line, chi)
        out.append(line + ", 1, " + "%.4g" % p)
        freq[k], freq[l] = f1, f2
        pair_chi[(k, l)] = (chi, p)
    out.append("")
    open(pairs_path, "w", newline="").write(CRLF.join(out))

    # The cross tables use SNPs with 2 <= carriers <= 18 (min-freq 2), in the same order.
    kept = [i for i in sorted(freq) if 2 <= freq[i] <= M - 2]
    text = open(cross_path, newline="").read()
    blocks = text.split(CRLF + CRLF)
    result = []
    for block in blocks:
        if not block:
            result.append(block)
            continue
        result.append(block)
        rows = block.split(CRLF)
        if "Chi^2-values are above diagonal" not in rows[0]:
            continue
        head = rows[0].split(" Xtab-LD-output:")[0]
        p_rows = [head + " Xtab-LD-output: SNP positions are in the top row and left column. "
                  "P-values of Chi^2 (1 degree of freedom) are above diagonal (top right).",
                  rows[1]]
        for r, row in enumerate(rows[2:]):
            cells = row.split(",")
            new = [cells[0]]
            for c, cell in enumerate(cells[1:]):
                if c == r:
                    new.append("NA")
                elif c < r or cell == " ":
                    new.append(" ")
                else:
                    chi, p = pair_chi[(kept[r], kept[c])]
                    assert abs(float(cell) - chi) <= 5e-5 + 1e-12, (row, c, chi)
                    new.append(" %.4g" % p)
            p_rows.append(",".join(new))
        result.append(CRLF.join(p_rows))
    open(cross_path, "w", newline="").write((CRLF + CRLF).join(result))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
