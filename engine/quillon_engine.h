// Everything a front end needs of the engine.
#pragma once

#include "app_state.h"
#include "container_format.h"
#include "decryption.h"
#include "encryption.h"
#include "job_outcome.h"
#include "password_field.h"
#include "progress.h"
#include "streams.h"
