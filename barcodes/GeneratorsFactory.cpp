/*
 * Builds the table of generators and answers lookups on it. The constructor adds one record per
 * generator class, holding id, name and a function that makes an instance, and then sorts the
 * table by name. create() and id2name() both go through find(), so they agree on which ids are
 * known. No generator is constructed until create() calls a record's function.
 */
#include "barcodes/GeneratorsFactory.h"

#include "barcodes/IGenerator.h"
#include "barcodes/generators/AustralianPostGenerator.h"
#include "barcodes/generators/AztecCodeGenerator.h"
#include "barcodes/generators/BC412Generator.h"
#include "barcodes/generators/CodabarGenerator.h"
#include "barcodes/generators/Code128Generator.h"
#include "barcodes/generators/Code39Generator.h"
#include "barcodes/generators/Code93Generator.h"
#include "barcodes/generators/DataMatrixGenerator.h"
#include "barcodes/generators/EAN13Generator.h"
#include "barcodes/generators/EAN8Generator.h"
#include "barcodes/generators/ISBN13Generator.h"
#include "barcodes/generators/ITF14Generator.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"
#include "barcodes/generators/PDF417Generator.h"
#include "barcodes/generators/PharmacodeGenerator.h"
#include "barcodes/generators/QRContentGenerators.h"
#include "barcodes/generators/QRGenerator.h"
#include "barcodes/generators/RM4SCCGenerators.h"
#include "barcodes/generators/UPCAGenerator.h"
#include "barcodes/generators/UPCANDCGenerator.h"
#include "barcodes/generators/UPCEGenerator.h"
#include "barcodes/generators/USPSGenerators.h"
#include "barcodes/gs1/DataBarExpandedGenerators.h"
#include "barcodes/gs1/DataBarGTINGenerators.h"
#include "barcodes/gs1/GS1_128Generator.h"
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include <algorithm>

namespace BarcodesLib {

namespace {

// Gives each class a plain function with one common signature, which a record can store as its
// creator. T must be default-constructible and derive from IGenerator.
template <class T>
std::shared_ptr<IGenerator> make()
{
    return std::make_shared<T>();
}

} // namespace

// T must provide uniqueId() and uniqueName() as static functions, because they are read without an
// instance.
template <class T>
void GeneratorsFactory::add()
{
    m_generators.emplace_back(T::uniqueId(), T::uniqueName(), &make<T>);
}

GeneratorsFactory::GeneratorsFactory()
{
    // Registration order; the sort below replaces it by the display order. Each generator class
    // joins at its place in this order: EAN-8, EAN-13, ISBN-13, UPC-A, NDC, UPC-E, Code 39,
    // Code 93, Code 128, GS1-128, GS1 DataMatrix, Aztec, QR, QR vCard, QR Wi-Fi, QR EPC,
    // DataMatrix, PDF417, Pharmacode, ITF-14, Codabar, Interleaved 2 of 5, the DataBar family
    // (Omni, Omni Stacked, Truncated, Stacked, Limited, Expanded, Expanded Stacked), Postnet,
    // Planet, OneCode, Royal Mail, KIX, Australian Post, BC412.
    add<EAN8Generator>();
    add<EAN13Generator>();
    add<ISBN13Generator>();
    add<UPCAGenerator>();
    add<UPCANDCGenerator>();
    add<UPCEGenerator>();
    add<Code39Generator>();
    add<Code93Generator>();
    add<Code128Generator>();
    add<GS1_128Generator>();
    add<GS1_DataMatrixGenerator>();
    add<AztecCodeGenerator>();
    add<QRGenerator>();
    add<QRVCardGenerator>();
    add<QRWiFiGenerator>();
    add<QREPCGenerator>();
    add<DataMatrixGenerator>();
    add<PDF417Generator>();
    add<PharmacodeGenerator>();
    add<ITF14Generator>();
    add<CodabarGenerator>();
    add<Interleaved2Of5Generator>();
    add<DataBarOmniGenerator>();
    add<DataBarOmniStackedGenerator>();
    add<DataBarTruncatedGenerator>();
    add<DataBarStackedGenerator>();
    add<DataBarLimitedGenerator>();
    add<DataBarExpandedGenerator>();
    add<DataBarExpandedStackedGenerator>();
    add<USPSPostnetGenerator>();
    add<USPSPlanetGenerator>();
    add<USPSOneCodeGenerator>();
    add<RM4SCCRoyalMailGenerator>();
    add<RM4SCCKlantIndexGenerator>();
    add<AustralianPostGenerator>();
    add<BC412Generator>();

    // Has to follow the last add(), or later records would stay out of order. The comparison looks
    // at names only and std::sort is not stable, so records with equal names would have no defined
    // order between them.
    std::sort(m_generators.begin(), m_generators.end());
}

// Searches linearly, because the table is ordered by name and not by id. If an id were registered
// twice, the first record in name order would win. The pointer refers into m_generators; it stays
// valid because the table does not change after construction.
const Generator* GeneratorsFactory::find(const std::string& id) const
{
    for (const Generator& generator : m_generators) {
        if (generator.id == id)
            return &generator;
    }
    return nullptr;
}

std::shared_ptr<IGenerator> GeneratorsFactory::create(const std::string& id) const
{
    const Generator* generator = find(id);
    // The creator runs on each call, so two callers asking for the same id get separate objects
    // and do not share settings. An unknown id must be caught here, since there is no record whose
    // creator could be called.
    return generator ? generator->creator() : std::shared_ptr<IGenerator>();
}

// Returns a reference to the factory's own table, so a caller that needs records beyond the
// factory's lifetime must copy them.
const std::vector<Generator>& GeneratorsFactory::all() const
{
    return m_generators;
}

std::string GeneratorsFactory::id2name(const std::string& id) const
{
    const Generator* generator = find(id);
    // The name is returned as a copy, which stays usable after the factory is gone.
    return generator ? generator->name : std::string();
}

} // namespace BarcodesLib
