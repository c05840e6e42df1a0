#pragma once

// The explosion of a beaten ship alternates two pictures. The toggle and its counter are one
// pair shared by both ships of a match: never reset between rounds. The match owns it
// (CBattle::m_explosion) and saves it with its state.
struct ShipExplosionCycle {
    int toggle = 1;
    int counter = 0;
};
