// SPDX-License-Identifier: GPL-3.0-or-later
// Writing every dataset a command makes (bootstrap replicates, sub-samples), not only the
// current one that a save of one dataset writes.
#pragma once
#include <string>

#include "FileArgs.h"

class CliCommand;
struct CliServices;
class TDataProj;

// The usage note of a command that writes them.
std::string ReplicateOutputNote();

// Writes every dataset of project to OUT: a format of the whole project writes them all to OUT,
// PHYLIP one data set after another in OUT (as seqboot writes them), any other format one
// file per dataset, OUT's stem + "_" + k + OUT's extension (k from 1), in OUT's own folder or
// else the --out-dir folder. No file is written when one of them exists (unless --force) or is
// the input. The exit status.
int WriteEveryDataset(const CliCommand& cmd, TDataProj& project, const WriteFormat& format,
                      CliServices& cli);
