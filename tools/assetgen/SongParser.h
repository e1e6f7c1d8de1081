#pragma once

#include "Music.h"
#include "TextSource.h"

// Parses a song file (tempo, steps, channels, peak, reverb; instrument,
// drum and pattern blocks; song lines). Throws ContentError naming the file
// and line.
Song ParseSong(const TextSource& source);
