#pragma once

class GameInstance;

// What a first-time player came to in a level.
struct NewcomerOutcome {
  bool started = false;
  bool doorEntered = false;  // through the door, with the gold it asks
  bool atDoor = false;       // in the door's cell or beside it: one step from the door
  bool dead = false;
  int gold = 0;
  int goldNeeded = 0;
  double reached =
      0.0;  // the furthest the player got, as a share of the level's width (1 at the door)

  // Through the door, or beside it with the gold it asks for.
  bool Finished() const { return doorEntered || (atDoor && gold >= goldNeeded); }
};

// Plays a level as many first play it: Right held the whole way, a jump at
// whatever is in the way (a wall run into, the edge of a pit), X held while
// an enemy stands ahead on the player's floor, the coins met on the way
// taken, and never a step back. Ends at the door, at death, after ten
// seconds without getting further right, or after three minutes.
NewcomerOutcome PlayAsNewcomer(GameInstance& instance, int level, unsigned seed);
