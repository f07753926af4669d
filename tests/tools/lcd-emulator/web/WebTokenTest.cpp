// The access token's file: made private, kept across starts, and replaced
// where it is not a private token of this user's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "WebToken.h"

namespace {

// Gives each test a fresh directory, so no token file is there until load or write makes one.
class WebTokenFile : public testing::Test {
protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/web-token-test-XXXXXX";
    dir = ::mkdtemp(pattern);
    path = dir + "/socket.web-token";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // A failure is recorded with its error and gives an empty string, so the calling test can go on
  // comparing.
  std::string load() {
    std::string error;
    auto token = web_token::load(path, error);
    EXPECT_TRUE(token) << error;
    return token.value_or("");
  }
  // The mode is set by chmod afterwards, as the stream creates the file with a mode that depends
  // on the umask.
  void write(const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
  }

  std::string dir;
  std::string path;
};

TEST_F(WebTokenFile, IsMadePrivateAndKeptForTheNextStart) {
  const std::string token = load();
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(load(), token);
}

TEST_F(WebTokenFile, OneOpenToOthersOrNotATokenIsReplaced) {
  const std::string kept(32, 'a');
  // The counterpart to the cases below: a private file with 32 hex digits is kept, line break
  // included.
  write(kept + "\n", 0600);
  EXPECT_EQ(load(), kept);
  // Each breaks one rule only: readable by others, one digit short, or not hex digits.
  for (auto [text, mode] :
       {std::pair{kept, mode_t(0644)}, {std::string(31, 'a'), mode_t(0600)}, {std::string(32, 'G'), mode_t(0600)}}) {
    write(text, mode);
    const std::string token = load();
    EXPECT_NE(token, text);
    EXPECT_EQ(token.size(), 32u);
  }
}

TEST_F(WebTokenFile, ALinkPlantedThereIsNotFollowed) {
  const std::string target = dir + "/elsewhere";
  // The target would pass as a token file itself, so only the link can be the reason to turn it
  // down.
  write(std::string(32, 'b'), 0600);
  ::rename(path.c_str(), target.c_str());
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  EXPECT_NE(load(), std::string(32, 'b'));
  struct stat st {};
  // lstat looks at the name itself; stat would follow a link and report a regular file either way.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(WebToken, MatchesOnlyTheWholeToken) {
  EXPECT_TRUE(web_token::matches("abc", "abc"));
  EXPECT_FALSE(web_token::matches("abd", "abc"));
  // A matching beginning is not enough, nor is an empty text.
  EXPECT_FALSE(web_token::matches("ab", "abc"));
  EXPECT_FALSE(web_token::matches("", "abc"));
}

}  // namespace
