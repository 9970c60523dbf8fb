/*
 * Holds the English texts of the diagnostics page and its set-up dialog and hands them out through
 * one shared loader, built on first use. Each row pairs a number with a text, and the numbered
 * placeholders in a text fix the order in which a caller passes its values.
 */
#include "apps/tunevo/devices/vibrating_wire/core/kv9_vw_texts.h"

namespace Tev::VibratingWire {

namespace {

// Rows 2 and 3 differ in more than their first line: both take the same nine values first, but
// %10% is the thermistor in row 2 and the file name in row 3, where the thermistor moves to %11%.
// A pattern such as %2$.7g keeps seven significant digits, so 1234.5678 shows as 1234.568. Rows 27
// to 33 and 39 carry HTML markup, so they need a control that renders it. New rows belong before
// the zero row that closes the table.
const LocalStringLoader::EnglishRow kv9_vw_table[] = {
    {1, "KV9 Vibrating Wire Diagnostics", nullptr},
    {2,
     "Measurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %10% Ohms",
     nullptr},
    {3,
     "File Name: %10%\nMeasurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %11% Ohms",
     nullptr},
    {4, "Spectrum", nullptr},
    {5, "Hz", nullptr},
    {6, "mVolts RMS", nullptr},
    {7, "Peak Frequency:", nullptr},
    {8, "Peak Amplitude:", nullptr},
    {9, "Signal-to-Noise Ratio:", nullptr},
    {10, "Noise Frequency:", nullptr},
    {11, "Decay:", nullptr},
    {12, "Time Series", nullptr},
    {13, "Seconds", nullptr},
    {14, "Seconds (%1%)", nullptr},
    {15, "mVolts", nullptr},
    {16, "Rep:", nullptr},
    {17, "Se&tup", nullptr},
    {18, "&Save These Results", nullptr},
    {19, "&Export", nullptr},
    {20, "Thermistor:", nullptr},
    {21, "&Read File", nullptr},
    {22, "File Name:", nullptr},
    {23, "VW Diagnostic Variable:", nullptr},
    {24, "VW Drive:", nullptr},
    {25, "VW Diagnostic Setup", nullptr},
    {27, "<p>Getting the drives list.  Please wait...</p>", nullptr},
    {28, "<p><font color='red'>Failed to get the drives list: %1%</font></p>", nullptr},
    {29, "<p><font color='red'>Public table variables error: %1%</font></p>", nullptr},
    {30, "<p><font color='blue'>There may not be enough space on %1% to store the diagnostics file(s)</font></p>",
     nullptr},
    {31, "<p>Setting the variable.  Please wait...</p>", nullptr},
    {32, "<p><font color='red'>Set value failed: %1%</font></p>", nullptr},
    {33,
     "<p><font color='blue'>You have chosen a variable that can be controlled by the datalogger program.\n"
     "Setting this variable externally may interfere with program logic.</font></p>",
     nullptr},
    {34, "&Save", nullptr},
    {35, "Choose the Output File", nullptr},
    {36, "Choose an Export File", nullptr},
    {37, "Choose a VW Diagnostic File", nullptr},
    {38, "VW Diagnostic Files (*.vw)|*.vw", nullptr},
    {39,
     "<p><font color=\"red\">There is no program running in the datalogger to perform vibrating wire\n"
     "measurements.</font></p>\n",
     nullptr},
    {kv9_vw_fetch_failed, "The diagnostic file could not be fetched; the last one fetched is shown.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& kv9_vw_strings()
{
    // Built once even if several threads make the first call, and never deleted, so the returned
    // reference stays valid while other statics are destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "KVU-VW-Diagnostics", kv9_vw_table);
    return *section;
}

} // namespace Tev::VibratingWire
