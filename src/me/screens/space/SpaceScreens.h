#pragma once

// Installs the personal-space screens that other screens open by name (the
// personal space page, the album list and a blog entry's page) and the space
// models the model cache rebuilds. Called once from the client's installAreas().

void registerSpaceScreens();
