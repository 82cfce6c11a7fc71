// A country's statistics as a two- or three-column table: the scenario
// settings menu and the reports window show the same four pages.
#pragma once

class CDXUTListBox;
class cCountry;

// Pages: 0 general, 1 resources, 2 units, 3 technology (any other value
// reads as 0). Sets the page's columns and appends its rows; the caller
// clears the list first.
void FillCountryStatistics(CDXUTListBox& list, const cCountry& country, int page);
