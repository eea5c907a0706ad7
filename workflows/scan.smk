# Window scans of a bgzipped, indexed VCF (or BCF), cut into regions that run as separate jobs
# and joined into one table. Included from workflows/Snakefile; with vcf=FILE it is the target:
#
#   snakemake -s workflows/Snakefile --cores 8 --config vcf=calls.vcf.gz reference=ref.fa \
#       pops=pops.txt window=10000 chunk=5
#
# Settings (--config key=value), beside cli and out of the Snakefile:
#   vcf        the VCF.gz or BCF, with its .tbi or .csi index (bcftools index FILE)
#   reference  the reference FASTA for `scan --reference`       (default: none given)
#   all_sites  1: the VCF has records at invariant sites too    (default 0)
#   pops       sample and population per line, `scan --pops`     (default: none given)
#   window     window length in bases                            (default 10000)
#   step       distance between window starts                    (default: the window)
#   stats      the statistics, `scan --stats`                    (default pi,theta,D)
#   chunk      region length in Mb; 0: one region per chromosome (default 0)
#   chroms     only these chromosomes, comma-separated           (default: every indexed one)
#   mem_mb     memory of one scan job, for the scheduler         (default 1000)
#   runtime    minutes of one scan job, for the scheduler        (default 60)
# The regions come from the index (`bcftools index -s`: the chromosomes holding records and
# their lengths) when the workflow is loaded, so a dry run (-n) and a cluster see every job.
# A chunk is a whole number of steps, and its region reaches window - step beyond it, so the
# windows of all chunks are those of one scan of the whole chromosome; a chromosome whose
# header gives no length is one region.
# Each scan writes OUT/scan/REGION.tsv and its messages to OUT/logs/; OUT/scan.tsv joins the
# tables in the index's order with the header once.
# On a Slurm cluster add `--slurm --jobs 100` (and `--default-resources slurm_account=...
# slurm_partition=...`), or keep those in a profile (~/.config/snakemake/NAME/config.yaml with
# `slurm: true`, `jobs: 100`, `default-resources: [...]`) and run with `--profile NAME`; the
# mem_mb and runtime of each rule become the jobs' requests.
import subprocess

SCAN_REFERENCE = config.get("reference", "")
SCAN_POPS = config.get("pops", "")
SCAN_ALL_SITES = str(config.get("all_sites", 0)) not in ("0", "", "False", "false")
SCAN_WINDOW = int(config.get("window", 10000))
SCAN_STEP = int(config.get("step", SCAN_WINDOW))
SCAN_STATS = config.get("stats", "pi,theta,D")
SCAN_CHUNK_MB = float(config.get("chunk", 0))
SCAN_CHROMS = [c for c in str(config.get("chroms", "")).split(",") if c]
SCAN_MEM_MB = int(config.get("mem_mb", 1000))
SCAN_RUNTIME = int(config.get("runtime", 60))

if VCF and (SCAN_WINDOW < 1 or SCAN_STEP < 1):
    raise ValueError("window and step must be at least 1")


def indexed_chromosomes(vcf):
    """(name, length or None) of each chromosome with records, in the index's order."""
    out = subprocess.run(
        ["bcftools", "index", "-s", vcf], capture_output=True, text=True, check=False
    )
    if out.returncode != 0:
        raise ValueError(f"cannot read the index of {vcf}: {out.stderr.strip()}")
    chroms = []
    for line in out.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) >= 2 and fields[0]:
            chroms.append((fields[0], int(fields[1]) if fields[1].isdigit() else None))
    return chroms


def scan_regions(vcf):
    """Region label (a file name) -> region (chr:start-end), in the index's order."""
    chunk = int(SCAN_CHUNK_MB * 1_000_000)
    if chunk > 0:
        chunk = -(-chunk // SCAN_STEP) * SCAN_STEP
    regions = {}
    for name, length in indexed_chromosomes(vcf):
        if SCAN_CHROMS and name not in SCAN_CHROMS:
            continue
        if length is None:
            regions[name.replace("/", "_")] = name
            continue
        size = chunk if chunk > 0 else length
        for start in range(1, length + 1, size):
            # A scan's windows start at its region's start, every step, until one reaches the
            # region's end: reaching window - step beyond the chunk keeps the overlapping
            # windows that start in the chunk, and only those.
            end = min(start + size - 1 + max(0, SCAN_WINDOW - SCAN_STEP), length)
            regions[f"{name.replace('/', '_')}_{start}-{end}"] = f"{name}:{start}-{end}"
            if end == length:
                break
    return regions


SCAN_REGIONS = scan_regions(VCF) if VCF else {}
SCAN_OPTIONS = " ".join(
    ([f"--reference '{SCAN_REFERENCE}'"] if SCAN_REFERENCE else [])
    + (["--all-sites"] if SCAN_ALL_SITES else [])
    + ([f"--pops '{SCAN_POPS}'"] if SCAN_POPS else [])
    + [f"--window {SCAN_WINDOW} --step {SCAN_STEP} --stats {SCAN_STATS}"]
)


rule scan_region:
    input:
        vcf=VCF,
    output:
        f"{OUT}/scan/{{label}}.tsv",
    log:
        f"{OUT}/logs/scan/{{label}}.log",
    params:
        region=lambda w: SCAN_REGIONS[w.label],
    threads: 1
    resources:
        mem_mb=SCAN_MEM_MB,
        runtime=SCAN_RUNTIME,
    shell:
        "{CLI} scan '{input.vcf}' {SCAN_OPTIONS} --region '{params.region}' "
        "--out '{output}' > '{log}' 2>&1"


rule scan_join:
    input:
        [f"{OUT}/scan/{label}.tsv" for label in SCAN_REGIONS],
    output:
        f"{OUT}/scan.tsv",
    log:
        f"{OUT}/logs/scan_join.log",
    threads: 1
    resources:
        mem_mb=200,
        runtime=10,
    shell:
        "awk 'FNR == 1 && NR != 1 {{ next }} {{ print }}' {input} > '{output}' 2> '{log}'"
