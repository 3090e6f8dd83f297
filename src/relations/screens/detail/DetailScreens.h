#pragma once

// Registers the relation detail page under its class name
// ("SVURInformationVC"), so that screens of every area open it by name with
// InformationScreenInputs, and the multi-line text editor
// ("SVURPersonSignViewController", PersonSignInputs) and the verification
// request ("SVURVerifyViewController", VerifyScreenInputs). Called once at
// start-up (and by tests).
void registerDetailScreens();
