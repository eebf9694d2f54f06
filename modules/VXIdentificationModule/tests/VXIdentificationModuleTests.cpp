// Shared fixture lives in IdentificationTestSupport.h.
