// The single instance of the application state; static storage makes it start zero-filled.
#include "app_state.h"

AppState appState;
