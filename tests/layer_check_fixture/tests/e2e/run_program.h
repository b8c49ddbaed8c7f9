// Test support of the end-to-end tests.
#pragma once
