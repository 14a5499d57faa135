#include "plm/PLM_PdaStatusBinding.h"

namespace ps1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/PdaStatus/v1";

PdaStatus_t::PdaStatus_t(const xml::DomElement_t& e, xml::IStream_t& s)
    : xml::Wildcard_t(e),
      ProtocolCapabilities(xml::GetChildElement(e, L"ProtocolCapabilities"), s),
      ProductData(xml::GetChildElement(e, L"ProductData"), s),
      UnitId(xml::GetChildElement(e, L"UnitId"), s),
      TawsParams(xml::GetChildElements(e, L"TawsParams"), s),
      DisplayName(xml::GetChildElement(e, L"DisplayName"), s) {}

void PdaStatus_t::WriteContent(const xml::DomElement_t& e) const {
  ProtocolCapabilities.WriteAsChild(e, L"ProtocolCapabilities");
  ProductData.WriteAsChild(e, L"ProductData");
  UnitId.WriteAsChild(e, L"UnitId");
  TawsParams.Write(e, L"TawsParams");
  DisplayName.WriteAsChild(e, L"DisplayName");
}

}  // namespace ps1
