#pragma once
// Makes the ads and analytics controllers and the shop known to scene files.
void InstallServices();
