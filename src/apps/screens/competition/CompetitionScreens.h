#pragma once

// Registers the competition screens under their typed names (the hall, a
// competition's detail, the school's query); idempotent.
void registerCompetitionScreens();
