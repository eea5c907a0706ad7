#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Turns one scrm replicate (stdin) into a reference FASTA and a phased diploid VCF on it:
#   scrm 20 1 -t 40 -r 20 50000 -seed 7 | python3 scrm_to_vcf.py 50000 sim
# writes sim.fa (random bases, seed 7) and sim.vcf (haplotypes 2i and 2i+1 are sample i).
# Two mutations falling on one base keep the first.
import random
import sys

length, stem = int(sys.argv[1]), sys.argv[2]
rng = random.Random(7)
ref = [rng.choice("ACGT") for _ in range(length)]
lines = sys.stdin.read().split("\n")
start = next(i for i, l in enumerate(lines) if l.startswith("//"))
positions = [float(x) for x in lines[start + 2].split()[1:]]
haps = [l.strip() for l in lines[start + 3:] if l.strip()]
with open(stem + ".fa", "w") as fa:
    fa.write(">chr1\n")
    for i in range(0, length, 60):
        fa.write("".join(ref[i:i + 60]) + "\n")
with open(stem + ".vcf", "w") as vcf:
    vcf.write("##fileformat=VCFv4.2\n##contig=<ID=chr1,length=%d>\n" % length)
    vcf.write('##FORMAT=<ID=GT,Number=1,Type=String,Description="Genotype">\n')
    samples = ["s%d" % i for i in range(len(haps) // 2)]
    vcf.write("#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\t" + "\t".join(samples) + "\n")
    last = 0
    for j, x in enumerate(positions):
        pos = int(x * length) + 1
        if pos <= last:
            continue
        last = pos
        r = ref[pos - 1]
        alt = "TGCA"["ACGT".index(r)]  # the complement: never REF
        gts = ["%s|%s" % (haps[2 * i][j], haps[2 * i + 1][j]) for i in range(len(samples))]
        vcf.write("chr1\t%d\t.\t%s\t%s\t.\tPASS\t.\tGT\t%s\n" % (pos, r, alt, "\t".join(gts)))
