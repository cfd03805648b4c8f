// The info panel: the titles and paths of the job's two files.
#pragma once

// Shows the titles and full paths of the job's two files (jobPaths).
void ShowJobFiles();

// After the pause that lets the user read the finished job: "Inconnu" in the
// four labels, "  0%" and an empty bar.
void ResetInfoPanel();
