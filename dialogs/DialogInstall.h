#pragma once
// Registers the dialogs' components and the button actions their templates name
// ("GameOver.BuyArrow", "ExitleveDialog.yes", ...).
void InstallDialogs();
