#pragma once

#include <string>

namespace BarcodesLib {

// A SEPA credit transfer; the amount in euros.
struct sEPCParameters
{
    std::string name;  // beneficiary
    std::string iban;
    std::string bic;
    double amount = 0;
    std::string purpose;
    std::string reference;       // structured remittance reference
    std::string remittanceText;  // unstructured remittance text
    std::string information;     // beneficiary to originator information
};

// A QR Code whose payload is an EPC credit-transfer text.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGeneratorEPC
{
public:
    virtual sEPCParameters epc() const = 0;
    // Stores the record and replaces the main text by its EPC text.
    virtual void setEpc(const sEPCParameters& parameters) = 0;

protected:
    ~IGeneratorEPC() = default;
};

} // namespace BarcodesLib
