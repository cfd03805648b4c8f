// What quillon-cli says when the folder for temporary files fails a job: the
// folder is named, with its path and the setting that chose it, so that no
// one looks for the fault in standard input or output.
#pragma once

#include <string>

// What passes through the scratch file: a source read once only (standard
// input, a pipe), or the output for a descriptor (standard output).
enum class ScratchUse { Source, Output };

// "quillon-cli: FOLDER: le dossier des fichiers temporaires (TMPDIR) ne peut
// servir (REASON) ; ...", saying what needed it: `name` is the job's SOURCE
// or DESTINATION as named.
void ReportScratchFolderFailure(ScratchUse use, const std::string& name, int error);
