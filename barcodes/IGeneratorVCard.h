#pragma once

#include <string>

namespace BarcodesLib {

// One postal address, in the order of the vCard ADR components.
struct sVCardAddress
{
    std::string poBox;
    std::string extendedAddress;
    std::string street;
    std::string locality;
    std::string region;
    std::string postalCode;
    std::string country;
};

// A contact written as a vCard 3.0 object.
struct sVCardContent
{
    std::string prefix;  // honorific prefix
    std::string firstName;
    std::string lastName;
    std::string suffix;  // honorific suffix
    std::string email;
    std::string url;
    std::string organization;
    std::string title;
    std::string workPhone;
    sVCardAddress workAddress;
    std::string homePhone;
    sVCardAddress homeAddress;
};

// A QR Code whose payload is built from a contact record.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGeneratorVCard
{
public:
    virtual sVCardContent vCard() const = 0;
    // Stores the record and replaces the main text by its vCard text.
    virtual void setVCard(const sVCardContent& content) = 0;

protected:
    ~IGeneratorVCard() = default;
};

} // namespace BarcodesLib
