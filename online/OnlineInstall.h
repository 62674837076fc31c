#pragma once
// Registers the online dialogs' components and their buttons' actions.
void InstallOnline();
