// The import run the commands that merge records share (import of a file, carddav import): the
// database opened, conflicts answered as --on-conflict says, the messages printed.
#pragma once

#include "RecordImport.h"
#include "commands.h"

#include <functional>
#include <optional>
#include <string>

namespace tessaly::cli {

using ImportReader =
    std::function<tessaly::interchange::ImportResult(tessaly::store::TDM1&, tessaly::UserDialogs&)>;

// The answer --on-conflict names (add, replace, append-note, skip, cancel); nothing for others.
std::optional<tessaly::TReplaceAction> parseConflictAnswer(const std::string& word);

// Opens the database, lets `read` import into it and prints its messages; conflicts get
// `onConflict` (skip without it) and the skipped ones are counted. DAV errors exit with their
// message. `ready`, once the database is open, may name a problem that stops the run.
int runImportFrom(const GlobalOptions& options, std::optional<tessaly::TReplaceAction> onConflict,
                  const ImportReader& read,
                  const std::function<std::optional<std::string>()>& ready = {});

} // namespace tessaly::cli
