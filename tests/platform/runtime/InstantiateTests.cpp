// Copying a live hierarchy: copyable components come along and references into the copy point at the copy.

#include <gtest/gtest.h>

#include "Probe.h"

using namespace rt_test;

namespace {

struct Wheel : rt::Component {
    RT_CLONEABLE(Wheel)
    float radius = 1;
};

/// Holds references inside and outside its hierarchy and fixes them after a copy.
struct Car : rt::Component {
    RT_CLONEABLE(Car)
    int awakes = 0;
    float speed = 0;
    rt::Ref<Wheel> wheel;          ///< in a child: must point at the copy's child
    rt::Ref<rt::GameObject> self;  ///< the root itself
    rt::Ref<rt::Component> garage; ///< outside the copied hierarchy: stays
    rt::Transform* body = nullptr; ///< a raw transform inside the hierarchy
    void Awake() override { ++awakes; }
    void RemapReferences(const rt::CloneMap& map) override {
        wheel = map.Map(wheel);
        self = map.Map(self);
        garage = map.Map(garage);
        body = map.Map(body);
    }
};

/// Not copyable: left out of copies.
struct Radio : rt::Component {};

} // namespace

TEST(Instantiate, CopiesCloneableComponentsAndRemapsReferencesIntoTheCopy) {
    rt::Engine e;
    rt::GameObject& garageObj = e.CreateObject("Garage");
    Wheel& garage = garageObj.AddComponent<Wheel>();

    rt::GameObject& car = e.CreateObject("Car");
    car.SetLayer(7);
    car.transform().SetPosition({3, 0, 4});
    Car& c = car.AddComponent<Car>();
    car.AddComponent<Radio>();
    rt::GameObject& axle = e.CreateObject("Axle", &car.transform());
    axle.transform().SetLocalPosition({0, 1, 0});
    Wheel& w = axle.AddComponent<Wheel>();
    w.radius = 0.4f;
    w.SetEnabled(false);
    rt::GameObject& spare = e.CreateObject("Spare", &car.transform());
    spare.SetActive(false);
    c.speed = 12, c.wheel = &w, c.self = &car, c.garage = &garage, c.body = &axle.transform();

    rt::GameObject& copy = e.Instantiate(car);
    Car* cc = copy.GetComponent<Car>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, &c);
    EXPECT_EQ(copy.name(), "Car");
    EXPECT_EQ(copy.layer(), 7);
    EXPECT_EQ(copy.GetComponent<Radio>(), nullptr) << "a type without a copy is left out";
    EXPECT_FLOAT_EQ(cc->speed, 12);
    EXPECT_EQ(cc->awakes, 2) << "fields are copied, then the copy is awoken once";
    EXPECT_EQ(c.awakes, 1);

    ASSERT_EQ(copy.transform().childCount(), 2);
    rt::GameObject& copyAxle = copy.transform().GetChild(0)->gameObject();
    EXPECT_NE(&copyAxle, &axle);
    EXPECT_EQ(cc->wheel.Get(), copyAxle.GetComponent<Wheel>());
    EXPECT_FLOAT_EQ(cc->wheel->radius, 0.4f);
    EXPECT_FALSE(cc->wheel->enabled());
    EXPECT_EQ(cc->self.Get(), &copy);
    EXPECT_EQ(cc->garage.Get(), &garage) << "outside the hierarchy: unchanged";
    EXPECT_EQ(cc->body, &copyAxle.transform());
    EXPECT_FALSE(copy.transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(copy.transform().position(), (rt::Vec3{3, 0, 4}));
    EXPECT_EQ(copyAxle.transform().position(), (rt::Vec3{3, 1, 4}));

    // The original is untouched, and the two live apart.
    EXPECT_EQ(c.wheel.Get(), &w);
    e.Destroy(car);
    e.Frame(kFrameTime);
    EXPECT_TRUE(cc->wheel);
    EXPECT_EQ(e.FindObjectsOfType<Car>().size(), 1u);
}

TEST(Instantiate, UnderAParentKeepsTheLocalPoseAndMayCopyIntoItsOwnHierarchy) {
    rt::Engine e;
    rt::GameObject& holder = e.CreateObject("Holder");
    holder.transform().SetPosition({10, 0, 0});
    rt::GameObject& item = e.CreateObject("Item");
    item.transform().SetLocalPosition({1, 0, 0});
    item.AddComponent<Wheel>();
    e.CreateObject("Part", &item.transform()).AddComponent<Wheel>();

    rt::GameObject& a = e.Instantiate(item, &holder.transform());
    EXPECT_EQ(a.transform().parent(), &holder.transform());
    EXPECT_EQ(a.transform().position(), (rt::Vec3{11, 0, 0}));
    // A copy placed under the original itself copies the original as it was.
    rt::GameObject& b = e.Instantiate(item, &item.transform());
    EXPECT_EQ(b.transform().childCount(), 1);
    EXPECT_EQ(item.transform().childCount(), 2);
    EXPECT_EQ(e.FindObjectsOfType<Wheel>().size(), 6u);
}

namespace {
struct Vehicle : rt::Component {};
struct Truck : Vehicle {};
struct Van : Vehicle {};
struct Engineless : rt::Component {};
} // namespace

// Sweeps by type answer per component what dynamic_cast does, over many components of few types: derived
// types found through their base, unrelated and inactive ones left out, the same order as the scene's.
TEST(Instantiate, SweepsByTypeMatchDynamicCast) {
    rt::Engine e;
    std::vector<rt::Component*> made;
    rt::GameObject& root = e.CreateObject("Root");
    for (int i = 0; i < 120; ++i) {
        rt::GameObject& o = e.CreateObject("O" + std::to_string(i), &root.transform());
        if (i % 4 == 0) made.push_back(&o.AddComponent<Truck>());
        if (i % 4 == 1) made.push_back(&o.AddComponent<Van>());
        if (i % 4 == 2) made.push_back(&o.AddComponent<Vehicle>());
        o.AddComponent<Engineless>();
        if (i % 10 == 9) o.SetActive(false);
    }
    std::vector<Vehicle*> expected;
    for (rt::Component* c : made)
        if (c->gameObject().activeInHierarchy()) expected.push_back(dynamic_cast<Vehicle*>(c));
    EXPECT_EQ(e.FindObjectsOfType<Vehicle>(), expected);
    EXPECT_EQ(e.FindObjectsOfType<Truck>().size(), 30u);
    EXPECT_EQ(e.FindObjectOfType<Van>(), made[1]);

    std::vector<Vehicle*> all;
    root.GetComponentsInChildren(all, /*includeInactive*/ true);
    EXPECT_EQ(all.size(), made.size());
    std::vector<Van*> vans;
    root.GetComponentsInChildren(vans);
    EXPECT_EQ(vans.size(), 24u) << "six of the thirty are switched off";
}
