#pragma once
// Diagnostic mode is fixed when the console is built; delivered builds have it off.
#ifdef ORVANTA_DIAGNOSTIC
inline constexpr bool kDiagnosticBuild = true;
#else
inline constexpr bool kDiagnosticBuild = false;
#endif
