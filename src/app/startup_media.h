// The files named on the command line.
#pragma once

/// Autostarts one and attaches the others. A file that is refused is only logged.
void attach_startup_media();
