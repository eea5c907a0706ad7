// SPDX-License-Identifier: GPL-3.0-or-later
// MAQ mapview output and Illumina Eland export files: reads placed on the dataset named after
// their reference.
//
// MAQ: tab-separated, name, reference and position in fields 1 to 3, letters in field 15 (the
// mapview letters are already on the reference strand). Eland export: only lines whose filter
// field (the last character of the line) is "Y"; letters in field 9, contig and position in 12
// and 13, strand "R" in 14; an Eland line without a position holds an unmapped read and is
// passed over. A position that is not a number, lies below 1 or outside its reference refuses
// the file, and so do letters that are no sequence letters.
#include "io/ReadFormats.h"
#include "io/ReadLines.h"
#include "io/SequenceLetters.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

int OpenMaq(const ByteSource& src, ReadContext& ctx, TDataProj& proj, bool referencesOnly) {
  const std::string_view text = src.Bytes();
  ReadLayout layout(ctx);
  SequenceLetters letters(ctx.services.messages, ctx.fileName);
  ReadTargets targets(proj, layout, referencesOnly, false);
  {
    LineProgress bar(ctx.services.progress, text, "Reading MAQ file...",
                     "Reading MAQ export file; line ");
    LineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      const int n = lines.LineNumber();
      bar.AtLine(n);
      if (line.empty()) continue;
      const auto f = TabFields<15>(line);
      long long pos = 0;
      if (!layout.Position(f[2], "position (field 3)", 1, n, pos) ||
          !letters.SoundIn(f[14], n, line))
        return -1;
      ReadTargets::Target* target = targets.For(f[1]);
      const long long length =
          target != nullptr ? target->shape.referenceLength : layout.ReferenceLength(f[1]);
      if (!layout.Inside(pos, f[1], length, n)) return -1;
      if (target == nullptr) continue;
      auto read = std::make_unique<TSeq>(std::string(f[0]), std::string(f[14]));
      if (!layout.Admit(target->shape, PlacedEnd(*read, pos), f[1], n)) return -1;
      PlaceByPosition(*read, pos);
      target->reads.push_back(std::move(read));
    }
  }
  return targets.Finish(true);
}

int OpenEland(const ByteSource& src, ReadContext& ctx, TDataProj& proj, bool referencesOnly) {
  const std::string_view text = src.Bytes();
  ReadLayout layout(ctx);
  SequenceLetters letters(ctx.services.messages, ctx.fileName);
  ReadTargets targets(proj, layout, referencesOnly, true);
  const int limit = ctx.services.settings.maxSeqPerDataset;
  {
    LineProgress bar(ctx.services.progress, text, "Reading Eland export file...",
                     "Reading Eland export file; line ");
    LineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      const int n = lines.LineNumber();
      bar.AtLine(n);
      if (line.empty() || line.back() != 'Y') continue;
      const auto f = TabFields<14>(line);
      // An unmapped read has no position, and must not leave an empty dataset behind.
      if (f[12].empty()) continue;
      long long pos = 0;
      if (!layout.Position(f[12], "position (field 13)", 1, n, pos) ||
          !letters.SoundIn(f[8], n, line))
        return -1;
      ReadTargets::Target* target = targets.For(f[11]);
      const long long length =
          target != nullptr ? target->shape.referenceLength : layout.ReferenceLength(f[11]);
      if (!layout.Inside(pos, f[11], length, n)) return -1;
      if (target == nullptr || target->shape.rows >= limit) continue;
      auto read = std::make_unique<TSeq>("X:" + std::string(f[4]) + "_Y:" + std::string(f[5]),
                                         std::string(f[8]));
      if (f[13] == "R") read->ReverseComplement();
      if (!layout.Admit(target->shape, PlacedEnd(*read, pos), f[11], n)) return -1;
      PlaceByPosition(*read, pos);
      target->reads.push_back(std::move(read));
    }
  }
  return targets.FinishUniqueNames();
}
