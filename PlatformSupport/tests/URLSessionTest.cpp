// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 The Sorvane developers
#include <PlatformSupport/BlockingValue.h>
#include <PlatformSupport/HTTPClient.h>
#include <PlatformSupport/URLSession.h>
#include <PlatformSupport/WholeFile.h>

#include <gtest/gtest.h>
#include <TemporaryFolder.h>

#include <optional>

namespace PlatformSupport {

namespace {

// Nobody listens on the first port.
constexpr const char* refused = "http://127.0.0.1:1/";

constexpr size_t maximumSize = 100'000'000;

class URLSessionTest : public testing::Test {
protected:
    HTTPResponse get(const std::string& url)
    {
        return blockingValue(
            [&] { return session_.data({ .url = url, .method = "GET", .body = {}, .contentType = {} }); });
    }

    // The response, and the file's bytes as its body.
    HTTPResponse download(const DownloadRequest& request)
    {
        return blockingValue([&]() -> Awaitable<HTTPResponse> {
            Downloaded result = co_await session_.download(request);
            result.response.body += readFile(result.file.path(), maximumSize);
            co_return result.response;
        });
    }
    HTTPResponse download(const std::string& url)
    {
        return download({ .url = url, .folder = folder_.path(), .largestSize = {} });
    }

    template <typename Operation> std::optional<URLError::Code> failure(Operation operation)
    {
        try {
            operation();
        } catch (const URLError& error) {
            return error.code();
        }
        return std::nullopt;
    }

    TestSupport::TemporaryFolder folder_;
    URLSession session_;
};

} // namespace

TEST_F(URLSessionTest, SaysThatNobodyAnswers)
{
    EXPECT_EQ(failure([&] { get(refused); }), URLError::Code::cannotConnectToHost);
    EXPECT_EQ(failure([&] { download(refused); }), URLError::Code::cannotConnectToHost);
    EXPECT_TRUE(folder_.names().empty());
}

TEST_F(URLSessionTest, TakesNoAddressButOfTheWeb)
{
    EXPECT_EQ(failure([&] { get("no address"); }), URLError::Code::badURL);
    EXPECT_EQ(failure([&] { get("ftp://127.0.0.1/"); }), URLError::Code::unsupportedURL);
    EXPECT_EQ(failure([&] { get("file:///etc/passwd"); }), URLError::Code::unsupportedURL);
    EXPECT_EQ(failure([&] { get("http://name:word@127.0.0.1:1/"); }), URLError::Code::badURL);
}

TEST_F(URLSessionTest, SaysThatThereIsNowhereToWrite)
{
    folder_.write("file", "");
    const auto intoAFile = [&] { download({ .url = refused, .folder = folder_ / "file", .largestSize = {} }); };
    EXPECT_EQ(failure(intoAFile), URLError::Code::cannotWriteToFile);
}

TEST(HTTPClient, WrapsWhatWentWrong)
{
    const auto failure = [](const std::string& url) {
        try {
            blockingValue([&] { return httpGET(url); });
        } catch (const HTTPClientError& error) {
            return error;
        }
        return HTTPClientError::unsupportedPlatform();
    };
    EXPECT_EQ(failure("no address"), HTTPClientError::invalidURL());
    EXPECT_EQ(failure(refused), HTTPClientError::requestFailed("The server could not be reached."));
}

} // namespace PlatformSupport
