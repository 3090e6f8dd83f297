#pragma once

// Installs the English module's screens that other areas open by name: the
// entry check and the pupils' and teachers' containers. Idempotent; main
// thread.
void registerEnglishScreens();
