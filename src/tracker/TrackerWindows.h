#pragma once

// The tracker's windows: the grid window, the entry panel and the report.
