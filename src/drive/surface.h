// The way between a disk image and the GCR surface. An attached image is recorded on the surface
// whole, and each track that the drive writes goes back to it when the head leaves that track.
//
// A G64 keeps whole tracks. The other images keep only the 256 data bytes of each sector.
// `drive_attach_image` and `drive_detach_image` are declared in media/upcalls.h.

#pragma once

#include "media/upcalls.h"
#include "services/log.h"

struct drive_t;

/// Gives a unit its blank surface, and puts the head on the directory track.
void drive_create_surface(drive_t& unit);

/// Saves the track under the head if it has been written to. A track for which the image has no
/// room stays marked as written.
void drive_gcr_data_writeback(drive_t& unit);

/// Saves the track under the head for the last time, before the head or the surface is replaced.
void drive_leave_track(drive_t& unit);

/// Parts the surface from its image, so that neither is changed through the other any more.
void drive_unbind_image(drive_t& unit);

/// Logs that a controller has taken ("attached") or given up ("detached") an image.
void drive_log_image(log_t log, int unit, const disk_image_t& image, const char* event);
