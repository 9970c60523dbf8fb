/*
 * Holds the numbered English texts of the "ZJM" section and hands them out through one shared
 * string loader. Each row pairs an id with its text; callers ask zjm_strings() for the loader and
 * then look texts up by id. The loader is built on the first call, and the same object is returned
 * on later ones.
 */
#include "apps/tunevo/devices/vibrating_wire/core/zjm_rules.h"

#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

namespace Tev::VibratingWire {

namespace {

// Ids 1 to 44 are written out here, while the bz410_ rows take their ids from constants, because
// the shared diagnose panel asks whichever loader it is given for those ids. Placeholders are
// positional: in text 6 the thermistor is %10%, but in text 7 %10% is the file name and the
// thermistor moves to %11%, so the arguments must be built to match the text chosen. The row with
// id 0 and null text closes the table; new rows go above it.
const LocalStringLoader::EnglishRow zjm_table[] = {
    {1, "Diagnostics", nullptr},
    {2, "Off Line Analysis", nullptr},
    {3, "Send OS", nullptr},
    {4, "Troubleshoot", nullptr},
    {5, "ZJM Diagnostics", nullptr},
    {6,
     "Measurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %10% Ohms",
     nullptr},
    {7,
     "File Name: %10%\nMeasurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %11% Ohms",
     nullptr},
    {8, "Spectrum", nullptr},
    {9, "Hz", nullptr},
    {10, "mVolts RMS", nullptr},
    {11, "Peak Frequency:", nullptr},
    {12, "Peak Amplitude:", nullptr},
    {13, "Signal-to-Noise Ratio:", nullptr},
    {14, "Noise Frequency:", nullptr},
    {15, "Decay:", nullptr},
    {16, "Time Series", nullptr},
    {17, "Seconds", nullptr},
    {18, "mVolts", nullptr},
    {19, "Channel:", nullptr},
    {20, "&Options", nullptr},
    {21, "&Poll", nullptr},
    {22, "&Save Last Results", nullptr},
    {23, "&Export", nullptr},
    {24, "Thermistor:", nullptr},
    {25, "&Read File", nullptr},
    {26, "The ZJM ios currently too busy to make a measurement.  Please try again later.", nullptr},
    {27, "Choose a Time Series Output File", nullptr},
    {28, "Choose a BIN file", nullptr},
    {29, "Choose a File to Export", nullptr},
    {30, "Measurement Options", nullptr},
    {31, "Begin Frequency:", nullptr},
    {32, "End Frequency:", nullptr},
    {33, "Excitation:", nullptr},
    {34, "5 Volts Peak to Peak", nullptr},
    {35, "12 Volts Peak to Peak", nullptr},
    {36, "success", nullptr},
    {37, "not enough power for a measurement", nullptr},
    {38, "an invalid channel was specified", nullptr},
    {39, "an invalid excitation option was specified", nullptr},
    {40, "an invalid frequency limit was specified", nullptr},
    {41, "not enough memory to perform the measurment", nullptr},
    {42, "an unrecognised failure occurred", nullptr},
    {43, "Diagnostic measurement failed: %1%.", nullptr},
    {44, "2 Volts Peak to Peak", nullptr},
    {bz410_poll_waiting, "Waiting for the measurement to finish...", nullptr},
    {bz410_poll_timed_out, "The ZJM did not finish the measurement in time.  Please try again later.", nullptr},
    {bz410_program_failed, "The spectrum program did not finish in time; no spectrum was computed.", nullptr},
    {bz410_spectrum_unreadable, "The spectrum program wrote no readable spectrum.", nullptr},
    {bz410_series_unreadable, "The file could not be read as a time series: %1%", nullptr},
    {bz410_export_failed, "The results could not be exported to %1%.", nullptr},
    {bz410_save_failed, "The results could not be saved to %1%.", nullptr},
    {bz410_program_not_started, "The spectrum program %1% could not be started.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& zjm_strings()
{
    // Created once and not deleted, so a reference to it stays good until the process ends, even
    // for objects destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "ZJM", zjm_table);
    return *section;
}

} // namespace Tev::VibratingWire
