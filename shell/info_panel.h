// The info panel: the titles and paths of the job's two files.
#pragma once

// Shows the titles and full paths of the job's two files (jobPaths): each
// title whole where it fits its label, else cut by width before its
// extension; each path whole in its label, drawn cut in the middle.
void ShowJobFiles();

// Fits the titles shown to the labels again, once their width or font has
// changed (a new DPI).
void FitFileTitles();

// After the pause that lets the user read the finished job: "Inconnu" in the
// four labels, "  0%" and an empty bar.
void ResetInfoPanel();
