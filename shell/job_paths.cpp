// The paths of the running job's two files, which the choosers fill and the
// info panel shows.
#include "job_paths.h"

JobPaths jobPaths;
