// SPDX-License-Identifier: GPL-3.0-or-later
// The reader options of nodrix3-cli, read into the dispatcher's OpenOptions.
#include "ReaderOptions.h"

#include "CliCommand.h"

namespace {

// "FROM-TO" with 1 <= FROM <= TO <= 1000000000.
bool Range(const CliCommand& cmd, const std::string& name, int& from, int& to) {
  // An unset option leaves from and to at the caller's values.
  if (!cmd.IsSet(name)) return true;
  const std::string text = cmd.Value(name);
  // The value is split at the first dash. "3-20" gives 3 and 20, while "20-3" (TO below FROM) and
  // "5" (no dash) are both refused.
  const auto dash = text.find('-');
  int a = 0, b = 0;
  if (dash == std::string::npos || !ToInt(text.substr(0, dash), a) ||
      !ToInt(text.substr(dash + 1), b) || a < 1 || b < a || b > 1000000000) {
    cmd.UsageError("--" + name + " takes FROM-TO, 1 <= FROM <= TO <= 1000000000, not " + text);
    return false;
  }
  from = a;
  to = b;
  return true;
}

}  // namespace

void AddReaderOptions(CliCommand& cmd) {
  // Options added after SetSection belong to the input-format section.
  cmd.SetSection(OptionSection::InputFormat);
  cmd.Add("snp-reference",
          "snp-table: the FASTA or plain file of the reference the SNP positions refer to.",
          "FILE");
  cmd.Add("headers", "snp-table, snp-table2: the first line holds column headers.");
  cmd.Add("snp-name-col", "snp-table: column of the accession names (default 2).", "N");
  cmd.Add("snp-pos-col", "snp-table: column of the SNP positions (default 3).", "N");
  cmd.Add("snp-wt-col", "snp-table: column of the wild-type (reference) letter (default 4).", "N");
  cmd.Add("snp-col", "snp-table: column of the mutant letter (default 5).", "N");
  cmd.Add("snp-offset",
          "snp-table: subtracted from each SNP position to give the reference position "
          "(default 0).",
          "N");
  cmd.Add("blast-query",
          "blast-xml: FASTA file of the full-length queries, each placed as its dataset's "
          "first row.",
          "FILE");
  cmd.Add("gff-sequences",
          "gff: the file (any format found by content) whose sequences the GFF file annotates, "
          "read first (Yes to \"Nothing to annotate in the current dataset\").",
          "FILE");
  cmd.Add("order-by-reference",
          "XMFA: lays the blocks along the first genome file named in the header (Yes to "
          "\"Order alignments by reference?\").");
  cmd.Add("concatenate", "XMFA, with --order-by-reference: joins the blocks of each genome.");
  cmd.Add("load-annotations",
          "XMFA: carries the annotations of each genome's GFF companion into its entries.");
  cmd.Add("region",
          "VCF/BCF: reads the region CHR:START-END (1-based, inclusive; CHR:START to the "
          "chromosome's end) through the file's .tbi/.csi index, as one dataset. A value "
          "without ':' is not a VCF region.",
          "CHR:START-END");
  cmd.Add("bed",
          "VCF/BCF: one dataset per record of the BED FILE (0-based, half-open), named after "
          "its 4th column or CHR:START-END.",
          "FILE");
  cmd.Add("reference",
          "VCF/BCF: the FASTA reference (plain or bgzip, indexed with faidx): every position is "
          "a column. Without it only the variant records are (SNP data; L unknown).",
          "REF.fa[.gz]");
  cmd.Add("pops", "VCF/BCF: lines \"sample population\" making the groups.", "FILE");
  cmd.Add("outgroup-pop", "VCF/BCF, with --pops: the population whose rows are outgroups.", "NAME");
  cmd.Add("unphased",
          "VCF/BCF: an unphased heterozygote becomes an ambiguity code in one row per sample "
          "(iupac, default) or refuses the file (refuse).",
          "iupac|refuse");
  cmd.Add("include-filtered", "VCF/BCF: also reads records whose FILTER is not PASS.");
  cmd.Add("lines", "Columns file: reads lines FROM to TO (default 1-100).", "FROM-TO");
  cmd.Add("columns", "Columns file: reads fields FROM to TO of each line (default 1-100).",
          "FROM-TO");
}

bool ReadReaderOptions(const CliCommand& cmd, ReaderArgs& args) {
  SnpTableOptions& snp = args.open.snpTable;
  if (cmd.IsSet("snp-reference")) snp.referencePath = cmd.Value("snp-reference");
  // Assigned every time, so leaving out --headers clears it.
  snp.hasHeaders = cmd.IsSet("headers");
  constexpr int kMaxColumn = 1000000;
  // Columns are 1-based up to 1000000, and the offset may be negative. The first option that fails
  // ends the read.
  if (!cmd.Int("snp-name-col", snp.colName, 1, kMaxColumn) ||
      !cmd.Int("snp-pos-col", snp.colPosition, 1, kMaxColumn) ||
      !cmd.Int("snp-wt-col", snp.colWildType, 1, kMaxColumn) ||
      !cmd.Int("snp-col", snp.colSnp, 1, kMaxColumn) ||
      !cmd.Int("snp-offset", snp.positionOffset, -2000000000, 2000000000))
    return false;
  if (cmd.IsSet("blast-query")) {
    const std::string query = cmd.Value("blast-query");
    // Every file the reader asks for is answered with the query path; the prompt argument is
    // ignored. The yes answer is what makes the reader ask for that file.
    args.open.chooseOpenFile = [query](const std::string&) { return query; };
    args.yesAnswers.emplace_back("Would you like to include full length query sequences?");
  }
  if (cmd.IsSet("gff-sequences")) {
    // Both options would set chooseOpenFile, and the second would replace the first, so the two
    // are refused together.
    if (cmd.IsSet("blast-query")) {
      cmd.UsageError("--gff-sequences and --blast-query are for different formats");
      return false;
    }
    const std::string sequences = cmd.Value("gff-sequences");
    args.open.chooseOpenFile = [sequences](const std::string&) { return sequences; };
    args.yesAnswers.emplace_back("Nothing to annotate in the current dataset.");
  }
  // Each of these flags only answers the reader's question with yes.
  const std::pair<const char*, const char*> questions[] = {
      {"order-by-reference", "Order alignments by reference?"},
      {"concatenate", "Concatenate LCBs"},
      {"load-annotations", "Load annotations"}};
  for (const auto& [option, question] : questions)
    if (cmd.IsSet(option)) args.yesAnswers.emplace_back(question);
  VcfReadOptions& vcf = args.open.vcf;
  // A value with ':' such as "chr2:100-200" is stored; "chr2" is not.
  if (cmd.IsSet("region") && cmd.Value("region").find(':') != std::string::npos)
    vcf.region = cmd.Value("region");
  if (cmd.IsSet("bed")) vcf.bedPath = cmd.Value("bed");
  if (cmd.IsSet("reference")) vcf.referencePath = cmd.Value("reference");
  if (cmd.IsSet("pops")) vcf.popsPath = cmd.Value("pops");
  // --outgroup-pop without --pops is a usage error.
  if (cmd.IsSet("outgroup-pop")) {
    if (!cmd.IsSet("pops")) {
      cmd.UsageError("--outgroup-pop names a population of the --pops file");
      return false;
    }
    vcf.outgroupPop = cmd.Value("outgroup-pop");
  }
  if (cmd.IsSet("unphased")) {
    const std::string v = cmd.Value("unphased");
    if (v != "iupac" && v != "refuse") {
      cmd.UsageError("--unphased takes iupac or refuse, not " + v);
      return false;
    }
    // "iupac" leaves refuseUnphased false.
    vcf.refuseUnphased = v == "refuse";
  }
  vcf.includeFiltered = cmd.IsSet("include-filtered");
  // Checked after both values are read, so the order of the options does not matter.
  if (!vcf.region.empty() && !vcf.bedPath.empty()) {
    cmd.UsageError("--region and --bed exclude each other");
    return false;
  }
  ColumnsRead& columns = args.open.columns;
  // "&&" stops at the first bad range, so only one usage error is shown.
  return Range(cmd, "lines", columns.readFrom, columns.readTo) &&
         Range(cmd, "columns", columns.colFrom, columns.colTo);
}
