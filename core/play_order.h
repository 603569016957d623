// The order of play: which queue entry plays next after a song ends, on next and previous, on the album
// keys and on a random pick, combining the repeat mode (RepeatMode: 0 off, 1 all, 2 album, 3 one) and
// the shuffle mode (ShuffleMode: 0 off, 1 songs, 2 albums in random order, each album in order) with
// the folder blocks of the queue and the play history kept in the entries' play identities.
//
// A pass number tells the shuffle operations which entries count as played: those whose play count has
// reached it. Random picks take GetTickCount() modulo the scope's size, never the current song when the
// scope holds two or more songs.
#pragma once

#include "platform/types.h"

// Next by the modes (next button, end of a song, remote and shake).
void LoadNorRMusic();
// Next in queue order; the argument is only logged.
void LoadNextMusic(int from_album_jump);
// Album shuffle: the next song of the album, or the next album.
void NextShuffledAlbumSong();
// A random pick in the current album (repeat album) or in the whole queue; direction +1 or -1 for the
// cover's slide; with from_folder_start the picked album starts from its first song.
void LoadRandomMusic(int pass, int direction, BYTE from_folder_start);
// Plays the entry whose identity is PlayIdentityCounter, without raising its play count; a random pick
// when there is none.
void PlayByIdentity(int pass, int direction);
// Previous by the modes.
void Prev();
// One step back in the play history.
void StepBackShuffle();
// The first song of the next album (next while a sub-list plays).
void NextAlbum();
// The start of this album or of the previous one (previous while a sub-list plays).
void PrevAlbum();
// Stops, starts the history again, dims Now Playing and leaves it.
void FullStop();
// A shuffled play of the whole library from a random song.
void PlayShuffleAll();
// Resumes the last song at start.
void Reload();
