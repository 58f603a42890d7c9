#pragma once

#include <string>

namespace BarcodesLib {

// Wi-Fi network credentials; encryption 0 none, 1 WEP, 2 WPA, 3 WPA2.
struct sWiFiParameters
{
    std::string ssid;
    std::string password;
    int encryption = 0;
    bool hidden = false;
};

// A QR Code whose payload is built from Wi-Fi network credentials.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGeneratorWiFi
{
public:
    virtual sWiFiParameters wifi() const = 0;
    // Stores the record and replaces the main text by its "WIFI:" text; a record whose
    // encryption is outside 0..3 changes nothing.
    virtual void setWifi(const sWiFiParameters& parameters) = 0;
    // "None,WEP,WPA,WPA2": the labels of the encryption values.
    virtual std::string encryptions() const = 0;

protected:
    ~IGeneratorWiFi() = default;
};

} // namespace BarcodesLib
