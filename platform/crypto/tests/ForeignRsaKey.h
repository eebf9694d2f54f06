#pragma once
// A throw-away 1024-bit RSA key written by another tool (PKCS#1 private key
// and SubjectPublicKeyInfo public key, 64-character lines), for tests that
// need fixed vectors made outside this code: the crypto layer's own and the
// cloud's side of the password token.

namespace vx::crypto::testkeys {

inline constexpr const char* kForeignPrivatePem = R"(-----BEGIN RSA PRIVATE KEY-----
MIICXAIBAAKBgQDX0rsfrC3hIacsa65qdRhfHJf6D5hZDfvQDDcZ89pu+v+gk8JB
s5dSj3V700uB1GtrKMKXhFoexpKkM83ebZ3umAQaxnpMQVLkPOh2G/7v1xhyKqSL
/HP1kU+Xaok8sfTvrcFFSbiSDLAfHzauuH0rlhmuzLAc7PwGUMUWB0V3EQIDAQAB
AoGBAKC2WYWST2/QAY7AeNbpb0aUIk+hgU7/bL5V+konHkd6PRS0Mvl95HckQNX+
V8HMDllztsPhWMKGF/iSYwD5G5qLhYjVooRUaXj3QvA+hrnScwVUKrlgYNT0O9NH
Zl/xS3RhkZZ29KASvY5+K94u89YbegguPNQ1kZnVhvKHDSQBAkEA+WFMpQ1t+Dfe
pCDoerX9jhJ1/1O0pGqWxzFQWw+dHa286HO8wmsUD7I1mdGwOWZ5ZUBFUX/IkNzc
nNBGseVPYQJBAN2NY/Ok8eOaQQbNk/AqHEarPF7D5FjwEY6TXSYbV0Df9wRYfyLK
JS6eNBL+o3AAgFGEx6kte+kFmTsXcQ7atbECQBEaslYTwLoootWhCDD6cIShEYTM
qfQo92R8JmXIgV86vl03KvguvfaBo5mEP1EAjUz7hoWbfRcqftsmkeK7tqECQDMG
u3yEAsn+3vcoJehsanLEQXU5/L+XGxQRUKTUKzZf3s57a1yh3gpsmWW+i/nhw6wC
vtFyDlXO2knHzlwzdyECQHEjQH2e3VnMchQz9mquelfNmmtE1Z4AsPqZWr1fJLb0
VL+KOcc2JGEE9dLoOdPFMv79UIzeDHAklpId37L9dEo=
-----END RSA PRIVATE KEY-----
)";
inline constexpr const char* kForeignPublicPem = R"(-----BEGIN PUBLIC KEY-----
MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDX0rsfrC3hIacsa65qdRhfHJf6
D5hZDfvQDDcZ89pu+v+gk8JBs5dSj3V700uB1GtrKMKXhFoexpKkM83ebZ3umAQa
xnpMQVLkPOh2G/7v1xhyKqSL/HP1kU+Xaok8sfTvrcFFSbiSDLAfHzauuH0rlhmu
zLAc7PwGUMUWB0V3EQIDAQAB
-----END PUBLIC KEY-----
)";

}  // namespace vx::crypto::testkeys
