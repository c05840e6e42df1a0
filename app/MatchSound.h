#pragma once

// What a session does when the match's frames jump (a seek, a catch-up run muted, a new
// match whose frame numbers begin again): every frame's effects sound again from here, and the
// song the match's state asks for plays (kept on when it is that song already and loops).
// cutEffects: the effect voices still sounding belong to another moment and stop.

class CBattle;
class CMidiPlayer;

void FollowMatchSound(CBattle* battle, CMidiPlayer* music, bool cutEffects);
