// SPDX-License-Identifier: GPL-3.0-or-later
// The open dispatcher's codes for sequencing reads: SAM (26), MAQ (27), Eland (28) and the read
// mapper (29), with their reference step and questions.
#pragma once
#include <string>

#include "common/Services.h"

struct OpenOptions;
struct OpenWindow;

// True when the code is one of the four and its reader ran (or the user chose not to run it).
bool DispatchReadsFile(int formatCode, const std::string& path, const OpenOptions& options,
                       OpenWindow& window, Services& services);
